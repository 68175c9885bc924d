// Keeps two install runs on one host from flashing at the same time: an
// advisory lock (flock) on a file beside the log, taken before the install
// run reads the adapters' versions, so that what it decides to flash cannot
// be stale, and released when its owner goes out of scope. The flash engine
// inherits it: killing the run does not free the lock while the engine still
// writes. A run that finds the lock taken waits for it. Discovery never takes
// it.
#pragma once

#include <functional>
#include <string>

#include "files/unique_fd.h"

namespace fcfw::component {

class FlashLock {
public:
    // Blocks until the lock is free. `before_waiting` runs once, only when the
    // lock is held by another process and this one is about to wait. The lock
    // is only taken in a folder that no one but root can change.
    FlashLock(const std::string& directory, const std::string& name, const std::function<void()>& before_waiting);

    // False when the lock could not be taken safely; Refusal() says why.
    bool Held() const { return held_; }
    int Descriptor() const { return file_.Get(); }
    const std::string& Refusal() const { return refusal_; }
    const std::string& Path() const { return path_; }

private:
    bool OpenSafely(const std::string& directory, const std::string& name);
    bool Take(const std::function<void()>& before_waiting);

    std::string path_;
    fcfw::files::UniqueFd file_;
    bool held_ = false;
    std::string refusal_;
};

}  // namespace fcfw::component
