/*
 * Moves the calling process into its own mount namespace and makes every mount in it private,
 * using a user namespace when a plain one cannot be had.
 */
#include "sim/runner/host_namespace.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fcfw::sim {

namespace {

bool Failed(std::string& why, const std::string& what) {
    why = what + ": " + std::strerror(errno);
    return false;
}

bool WriteProc(const std::string& path, const std::string& text) {
    int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = write(fd, text.data(), text.size()) == ssize_t(text.size());
    close(fd);
    return ok;
}

}  // namespace

bool EnterPrivateNamespace(std::string& why) {
    if (geteuid() == 0 && unshare(CLONE_NEWNS) == 0) {
        // fall through to the propagation change
    } else {
        // Read before unshare: inside the new user namespace they show as unmapped until the maps
        // are written.
        uid_t uid = geteuid();
        gid_t gid = getegid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return Failed(why, "cannot create a private mount namespace (needs root or unprivileged user namespaces)");
        // setgroups must be denied before an unprivileged process may write gid_map; each map
        // sends id 0 inside to the caller's id outside, one id wide.
        if (!WriteProc("/proc/self/setgroups", "deny") ||
            !WriteProc("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteProc("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return Failed(why, "cannot map the user into the new user namespace");
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return Failed(why, "cannot make the mounts private");
    return true;
}

}  // namespace fcfw::sim
