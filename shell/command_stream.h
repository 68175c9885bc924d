// The standard output of one shell command, read line by line; the stream is
// closed when the owner goes out of scope.
#pragma once

#include <cstdio>
#include <string>

class CommandStream {
public:
    explicit CommandStream(const std::string& command);
    ~CommandStream();
    CommandStream(const CommandStream&) = delete;
    CommandStream& operator=(const CommandStream&) = delete;

    // The next line with its newline; false at the end, and at once when the
    // command could not be started (which then reads as printing nothing).
    bool ReadLine(std::string* line);

private:
    std::FILE* stream_;
    char* buffer_ = nullptr;
    std::size_t capacity_ = 0;
};

// A path as one single-quoted shell word: the command means the same for an
// ordinary path and stays one word when the path holds spaces or quotes.
std::string ShellQuoted(const std::string& path);
