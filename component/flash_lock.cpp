#include "component/flash_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace fcfw::component {

namespace {

int LockRetryingOnSignal(int fd, int operation) {
    int r;
    do {
        r = flock(fd, operation);
    } while (r != 0 && errno == EINTR);
    return r;
}

}  // namespace

FlashLock::FlashLock(const std::string& path, const std::function<void()>& before_waiting) {
    // Read-only is enough for flock, and still works when the file exists in
    // a read-only log directory. No symbolic links: root must not create or
    // lock a file somewhere else. Close-on-exec: the flash engine must not inherit
    // the lock and keep it after this run has ended.
    const int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    if (LockRetryingOnSignal(fd, LOCK_EX | LOCK_NB) == 0) {
        fd_ = fd;
        return;
    }
    if (errno == EWOULDBLOCK) {
        before_waiting();
        if (LockRetryingOnSignal(fd, LOCK_EX) == 0) {
            fd_ = fd;
            return;
        }
    }
    close(fd);
}

FlashLock::~FlashLock() {
    if (fd_ >= 0) close(fd_);  // closing the last descriptor releases the lock
}

}  // namespace fcfw::component
