// Keeps two install runs on one host from running flash engines at the same
// time: an advisory lock (flock) on a file beside the log, taken just before
// the flash step and released when its owner goes out of scope. A run that
// finds the lock taken waits for it. Discovery never takes it.
#pragma once

#include <functional>
#include <string>

namespace fcfw::component {

class FlashLock {
public:
    // Blocks until the lock is free. `before_waiting` runs once, only when the
    // lock is held by another process and this one is about to wait.
    FlashLock(const std::string& path, const std::function<void()>& before_waiting);
    ~FlashLock();
    FlashLock(const FlashLock&) = delete;
    FlashLock& operator=(const FlashLock&) = delete;

    // False when the lock file could not be opened or locked; the caller then
    // runs unprotected, as a run without the lock always did.
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace fcfw::component
