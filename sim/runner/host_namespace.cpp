#include "sim/runner/host_namespace.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "sim/runner/file_util.h"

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

// One real directory replaced by a tmpfs: its real entries come back by bind
// mount or as symlinks, except those skipped; host files and directories are
// added.
struct Shadow {
    std::set<std::string> skip;                           // entry names
    std::map<std::string, std::string> files;             // relative path -> source
    std::map<std::string, std::string> dirs;              // relative path -> source directory
};

std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// The deepest existing directory above or at dir, resolved, and the rest of
// dir below it.
bool ExistingBase(const std::string& dir, std::string& base, std::string& rest) {
    std::string probe = dir;
    rest.clear();
    while (true) {
        struct stat st;
        if (stat(probe.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return false;
            base = RealPath(probe);
            return !base.empty();
        }
        if (probe == "/") return false;
        rest = Basename(probe) + (rest.empty() ? "" : "/" + rest);
        probe = Dirname(probe);
    }
}

bool BindBack(const std::string& real, const std::string& stage, const std::string& name, std::string& why) {
    std::string from = real + "/" + name, to = stage + "/" + name;
    struct stat st;
    if (lstat(from.c_str(), &st) != 0) return Failed(why, "cannot stat " + from);
    if (S_ISLNK(st.st_mode)) {
        char target[PATH_MAX];
        ssize_t n = readlink(from.c_str(), target, sizeof target - 1);
        if (n < 0) return Failed(why, "cannot read link " + from);
        target[n] = '\0';
        return symlink(target, to.c_str()) == 0 || Failed(why, "cannot link " + to);
    }
    if (S_ISDIR(st.st_mode)) {
        if (mkdir(to.c_str(), st.st_mode & 07777) != 0) return Failed(why, "cannot create " + to);
    } else {
        int fd = open(to.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return Failed(why, "cannot create " + to);
        close(fd);
    }
    // Recursive: a directory with mounts below it may only be bound whole.
    return mount(from.c_str(), to.c_str(), nullptr, MS_BIND | MS_REC, nullptr) == 0 ||
           Failed(why, "cannot bind " + from);
}

bool BuildShadow(const std::string& real, const Shadow& shadow, const std::string& stage, std::string& why) {
    struct stat st;
    if (stat(real.c_str(), &st) != 0) return Failed(why, "cannot stat " + real);
    char options[16];
    std::snprintf(options, sizeof options, "mode=%o", unsigned(st.st_mode & 07777));
    if (!MakeDirs(stage, why)) return false;
    if (mount("fcfw-sim", stage.c_str(), "tmpfs", 0, options) != 0)
        return Failed(why, "cannot mount a tmpfs on " + stage);
    DIR* dir = opendir(real.c_str());
    if (!dir) return Failed(why, "cannot list " + real);
    bool ok = true;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == ".." || shadow.skip.count(name)) continue;
        if (!(ok = BindBack(real, stage, name, why))) break;
    }
    closedir(dir);
    if (!ok) return false;
    for (const auto& [rel, source] : shadow.dirs) {
        if (!MakeDirs(stage + "/" + rel, why)) return false;
        if (mount(source.c_str(), (stage + "/" + rel).c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
            return Failed(why, "cannot bind " + source);
    }
    // Host files are bound from the host folder, not copied: each keeps its
    // own inode, which the loader needs to tell libraries apart.
    for (const auto& [rel, source] : shadow.files) {
        std::string to = stage + "/" + rel;
        if (!MakeDirs(Dirname(to), why) || !WriteFile(to, "", 0644, why)) return false;
        if (mount(source.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return Failed(why, "cannot bind " + source);
    }
    return mount(stage.c_str(), real.c_str(), nullptr, MS_MOVE, nullptr) == 0 ||
           Failed(why, "cannot move the shadow of " + real + " into place");
}

// Bind-mounts read-only, keeping the flags a user namespace may not drop.
bool RemountReadOnly(const std::string& path, std::string& why) {
    struct statvfs vfs;
    if (statvfs(path.c_str(), &vfs) != 0) return Failed(why, "cannot statvfs " + path);
    unsigned long flags = MS_BIND | MS_REMOUNT | MS_RDONLY;
    if (vfs.f_flag & ST_NOSUID) flags |= MS_NOSUID;
    if (vfs.f_flag & ST_NODEV) flags |= MS_NODEV;
    if (vfs.f_flag & ST_NOEXEC) flags |= MS_NOEXEC;
    return mount(nullptr, path.c_str(), nullptr, flags, nullptr) == 0 ||
           Failed(why, "cannot make " + path + " read-only");
}

}  // namespace

bool EnterPrivateNamespace(std::string& why) {
    if (geteuid() == 0 && unshare(CLONE_NEWNS) == 0) {
        // fall through to the propagation change
    } else {
        uid_t uid = geteuid();
        gid_t gid = getegid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return Failed(why, "cannot create a private mount namespace (needs root or unprivileged user namespaces)");
        if (!WriteProc("/proc/self/setgroups", "deny") ||
            !WriteProc("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteProc("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return Failed(why, "cannot map the user into the new user namespace");
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return Failed(why, "cannot make the mounts private");
    return true;
}

bool PresentHost(const HostPlan& plan, std::string& why) {
    std::map<std::string, Shadow> shadows;  // real directory -> its shadow
    std::vector<std::pair<std::string, std::string>> direct_binds;
    for (const auto& [path, source] : plan.files) {
        std::string base, rest;
        if (!ExistingBase(Dirname(path), base, rest)) return why = "no directory for " + path, false;
        if (base == "/") return why = "cannot place " + path + ": it would shadow /", false;
        std::string rel = (rest.empty() ? "" : rest + "/") + Basename(path);
        shadows[base].files[rel] = source;
        shadows[base].skip.insert(rel.substr(0, rel.find('/')));
    }
    for (const std::string& path : plan.hidden) {
        if (!Exists(path)) continue;
        std::string base = RealPath(Dirname(path));
        if (base.empty() || base == "/") return why = "cannot hide " + path, false;
        shadows[base].skip.insert(Basename(path));
    }
    for (const auto& [path, source] : plan.dirs) {
        struct stat st;
        if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            direct_binds.emplace_back(path, source);
            continue;
        }
        std::string base, rest;
        if (!ExistingBase(Dirname(path), base, rest) || base == "/") return why = "no directory for " + path, false;
        std::string rel = (rest.empty() ? "" : rest + "/") + Basename(path);
        shadows[base].dirs[rel] = source;
        shadows[base].skip.insert(rel.substr(0, rel.find('/')));
    }
    // Shallow directories first: a deeper shadow is then built from what the
    // shallower one bound back.
    std::vector<std::string> order;
    for (const auto& entry : shadows) order.push_back(entry.first);
    std::sort(order.begin(), order.end(),
              [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    int n = 0;
    for (const std::string& real : order)
        if (!BuildShadow(real, shadows[real], plan.work + "/.stage/" + std::to_string(n++), why)) return false;
    for (const auto& [path, source] : direct_binds)
        if (mount(source.c_str(), path.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
            return Failed(why, "cannot bind " + source + " on " + path);
    if (plan.var_vbx_read_only && !RemountReadOnly("/var/vbx", why)) return false;
    return true;
}

}  // namespace fcfw::sim
