#include "component/component_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>

#include "console/console_notice.h"
#include "paths/host_paths.h"

using fcfw::files::UniqueFd;

using fcfw::files::UniqueFd;

namespace {

// Root appends to this file on every run: a link put in its place must not
// make root append anywhere else, and a FIFO must not hang the run.
constexpr int kAppendFlags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

std::string WhyNotOpened(const std::string& path, int error) {
    struct stat status;
    if (error == ELOOP && lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) return "is a symbolic link";
    return fcfw::console::ErrnoText(error);
}

bool WriteWhole(int fd, const std::string& piece) {
    for (std::size_t done = 0; done < piece.size();) {
        const ssize_t n = ::write(fd, piece.data() + done, piece.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// The results are not examined: when the directory or file cannot be made,
// every append reports it instead.
ComponentLog::ComponentLog() : path_(fcfw::paths::kLog) {
    (void)mkdir(fcfw::paths::kLogDirectory, 0755);
    const UniqueFd created(open(path_.c_str(), kAppendFlags | O_CREAT, 0644));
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

UniqueFd ComponentLog::OpenForAppending() {
    UniqueFd file(open(path_.c_str(), kAppendFlags | O_CREAT, 0644));
    if (!file.Valid()) {
        ReportUnwritable(WhyNotOpened(path_, errno));
        return file;
    }
    struct stat status;
    if (fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        ReportUnwritable("is not a regular file");
        return UniqueFd();
    }
    // Appends block again: the engine writing here must not be told to retry.
    (void)fcntl(file.Get(), F_SETFL, O_APPEND);
    return file;
}

bool ComponentLog::CanAppend() { return !detached_ && OpenForAppending().Valid(); }

void ComponentLog::Sync() {
    if (detached_) return;
    const UniqueFd file = OpenForAppending();
    if (file.Valid()) (void)fsync(file.Get());
}

void ComponentLog::Append(const std::string& piece) {
    if (detached_) return;
    if (!quiet_) {
        // Flushed at once: a pipe or an update manager's console sees each
        // message when it happens, not at exit.
        std::cout << piece << std::flush;
    }
    // Opened and closed per piece, each piece one append; a failed open,
    // write or close is one failure.
    UniqueFd file = OpenForAppending();
    bool written = false;
    if (file.Valid()) {
        const bool wrote = WriteWhole(file.Get(), piece);
        const int write_error = errno;
        written = file.Close() && wrote;
        if (!written) ReportUnwritable(fcfw::console::ErrnoText(wrote ? errno : write_error));
    }
    if (!written) std::cout << "ERROR : Unable to write to log file\n" << std::flush;
}

void ComponentLog::ReportUnwritable(const std::string& reason) {
    // Once per run: the reason does not change from piece to piece.
    if (unwritable_reported_) return;
    unwritable_reported_ = true;
    fcfw::console::Say(fcfw::console::kLogNotWritten, {path_, reason});
}
