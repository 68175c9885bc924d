#include "shell/command_stream.h"

#include <sys/types.h>

#include <cstdlib>

namespace fcfw::shell {

CommandStream::CommandStream(const std::string& command) : runner_(CurrentRunner()), stream_(runner_.Open(command)) {}

CommandStream::~CommandStream() {
    std::free(buffer_);
    if (stream_) runner_.Close(stream_);
}

bool CommandStream::ReadLine(std::string* line) {
    if (!stream_) return false;
    ssize_t length = getline(&buffer_, &capacity_, stream_);
    if (length < 0) return false;
    line->assign(buffer_, static_cast<std::size_t>(length));
    return true;
}

std::string CommandStream::ReadAll() {
    std::string output;
    if (!stream_) return output;
    char piece[128];
    // fread rather than fgets: a NUL byte in the output must not cut a piece short.
    std::size_t got;
    while ((got = std::fread(piece, 1, sizeof piece - 1, stream_)) > 0) output.append(piece, got);
    return output;
}

}  // namespace fcfw::shell
