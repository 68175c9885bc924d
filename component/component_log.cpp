#include "component/component_log.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

// The shell commands' results are not examined: when the directory or file
// cannot be made, every append reports it instead.
void RunQuietly(const char* command) {
    int status = std::system(command);
    (void)status;
}

}  // namespace

ComponentLog::ComponentLog() : path_("/var/vbx/Component.log") {
    RunQuietly("mkdir -p /var/vbx");
    RunQuietly("touch /var/vbx/Component.log");
}

ComponentLog& ComponentLog::operator<<(const std::string& text) {
    Append(text);
    return *this;
}

ComponentLog& ComponentLog::operator<<(const char* text) {
    Append(text);
    return *this;
}

ComponentLog& ComponentLog::operator<<(int value) {
    Append(std::to_string(value));
    return *this;
}

void ComponentLog::Append(const std::string& piece) {
    if (detached_) return;
    if (!quiet_) {
        std::cout << piece;
    }
    // Opened and closed per piece so that every piece is on disk when the
    // append returns; a failed open, write or close is one failure.
    bool written = false;
    if (FILE* file = std::fopen(path_.c_str(), "a")) {
        bool wrote = std::fwrite(piece.data(), 1, piece.size(), file) == piece.size();
        bool closed = std::fclose(file) == 0;
        written = wrote && closed;
    }
    if (!written) {
        std::cout << "ERROR : Unable to write to log file\n";
    }
}
