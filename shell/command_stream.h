// The standard output of one shell command, read line by line or whole; the
// command is ended when the owner goes out of scope.
#pragma once

#include <cstdio>
#include <string>

#include "shell/runner.h"

namespace fcfw::shell {

class CommandStream {
public:
    // Starts the command through the runner in place.
    explicit CommandStream(const std::string& command);
    ~CommandStream();
    CommandStream(const CommandStream&) = delete;
    CommandStream& operator=(const CommandStream&) = delete;

    // False when the command could not be started; it then reads as printing
    // nothing.
    bool Started() const { return stream_ != nullptr; }

    // The next line with its newline; false at the end.
    bool ReadLine(std::string* line);

    // The rest of the output, NUL bytes included, read in pieces of at most
    // 127 bytes until the end or a read error.
    std::string ReadAll();

private:
    Runner& runner_;  // the runner that started the command ends it
    std::FILE* stream_;
    char* buffer_ = nullptr;
    std::size_t capacity_ = 0;
};

}  // namespace fcfw::shell
