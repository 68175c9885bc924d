#include "shell/command_stream.h"

#include <sys/types.h>

#include <cstdlib>

CommandStream::CommandStream(const std::string& command) : stream_(popen(command.c_str(), "r")) {}

CommandStream::~CommandStream() {
    std::free(buffer_);
    if (stream_) pclose(stream_);
}

bool CommandStream::ReadLine(std::string* line) {
    if (!stream_) return false;
    ssize_t length = getline(&buffer_, &capacity_, stream_);
    if (length < 0) return false;
    line->assign(buffer_, static_cast<std::size_t>(length));
    return true;
}

std::string ShellQuoted(const std::string& path) {
    std::string quoted = "'";
    for (char c : path) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}
