#include "component/flash/flash_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

using fcfw::files::UniqueFd;

namespace fcfw::component {

namespace {

int LockRetryingOnSignal(int fd, int operation) {
    int r;
    do {
        r = flock(fd, operation);
    } while (r != 0 && errno == EINTR);
    return r;
}

std::string Owner(const struct stat& status) {
    return "is owned by user " + std::to_string(status.st_uid) + ", not root";
}

// Why a folder or file that root relies on could be changed by someone else,
// or "" when it cannot.
std::string WhyUnsafe(const struct stat& status, bool folder) {
    if (folder ? !S_ISDIR(status.st_mode) : !S_ISREG(status.st_mode))
        return folder ? "is not a folder" : "is not a regular file";
    if (status.st_uid != 0) return Owner(status);
    if (folder && (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "is writable by group or others";
    return "";
}

std::string OpenError(int error) {
    if (error == ELOOP || error == ENOTDIR) return "is a symbolic link";
    return std::string("cannot be opened: ") + std::strerror(error);
}

}  // namespace

FlashLock::FlashLock(const std::string& directory, const std::string& name, const std::function<void()>& before_waiting)
    : path_(directory + "/" + name) {
    held_ = OpenSafely(directory, name) && Take(before_waiting);
    if (!held_) file_ = UniqueFd();
}

// The folder is checked through the descriptor the lock is then opened in,
// so that neither can be swapped for a link in between; no link is followed.
bool FlashLock::OpenSafely(const std::string& directory, const std::string& name) {
    const UniqueFd folder(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status;
    if (!folder.Valid()) {
        refusal_ = directory + " " + OpenError(errno);
        return false;
    }
    if (fstat(folder.Get(), &status) != 0 || !(refusal_ = WhyUnsafe(status, true)).empty()) {
        if (refusal_.empty()) refusal_ = std::string("cannot be examined: ") + std::strerror(errno);
        refusal_ = directory + " " + refusal_;
        return false;
    }
    // Read-only is enough for flock. Non-blocking: a FIFO put there must not
    // hang the run.
    file_ =
        UniqueFd(openat(folder.Get(), name.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600));
    if (!file_.Valid()) {
        refusal_ = path_ + " " + OpenError(errno);
        return false;
    }
    if (fstat(file_.Get(), &status) != 0 || !(refusal_ = WhyUnsafe(status, false)).empty()) {
        if (refusal_.empty()) refusal_ = std::string("cannot be examined: ") + std::strerror(errno);
        refusal_ = path_ + " " + refusal_;
        return false;
    }
    return true;
}

bool FlashLock::Take(const std::function<void()>& before_waiting) {
    if (LockRetryingOnSignal(file_.Get(), LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EWOULDBLOCK) {
        before_waiting();
        if (LockRetryingOnSignal(file_.Get(), LOCK_EX) == 0) return true;
    }
    refusal_ = path_ + " cannot be locked: " + std::strerror(errno);
    return false;
}

}  // namespace fcfw::component
