#include "component/component_log.h"

#include <cerrno>
#include <cstdio>
#include <iostream>

#include "component/console_notice.h"
#include "paths/host_paths.h"
#include "shell/runner.h"

namespace {

// The shell commands' results are not examined: when the directory or file
// cannot be made, every append reports it instead.
void RunQuietly(const std::string& command) { (void)fcfw::shell::Run(command); }

}  // namespace

ComponentLog::ComponentLog() : path_(fcfw::paths::kLog) {
    RunQuietly(std::string("mkdir -p ") + fcfw::paths::kLogDirectory);
    RunQuietly(std::string("touch ") + fcfw::paths::kLog);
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
        // Flushed at once: a pipe or an update manager's console sees each
        // message when it happens, not at exit.
        std::cout << piece << std::flush;
    }
    // Opened and closed per piece so that every piece is on disk when the
    // append returns; a failed open, write or close is one failure.
    bool written = false;
    errno = 0;
    if (FILE* file = std::fopen(path_.c_str(), "a")) {
        bool wrote = std::fwrite(piece.data(), 1, piece.size(), file) == piece.size();
        const int write_error = errno;
        bool closed = std::fclose(file) == 0;
        if (!wrote) errno = write_error;
        written = wrote && closed;
    }
    if (!written) {
        ReportUnwritable(errno);
        std::cout << "ERROR : Unable to write to log file\n" << std::flush;
    }
}

void ComponentLog::ReportUnwritable(int error) {
    // Once per run: the reason does not change from piece to piece.
    if (unwritable_reported_) return;
    unwritable_reported_ = true;
    fcfw::console::Say(fcfw::console::kLogNotWritten,
                       {path_, error != 0 ? fcfw::console::ErrnoText(error) : "write failed"});
}
