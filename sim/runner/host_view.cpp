#include "sim/runner/host_view.h"

#include <dirent.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "paths/host_paths.h"
#include "sim/host/placed_path.h"
#include "sim/runner/file_util.h"
#include "sim/runner/sysfs_copy.h"

namespace fcfw::sim {

namespace {

// Files at a level that cannot be overlaid are copied into the host folder;
// larger ones are shown read-only.
constexpr off_t kCopyLimit = 1 << 20;

bool Failed(std::string& why, const std::string& what) {
    why = what + ": " + std::strerror(errno);
    return false;
}

std::string ViewDir(const HostPlan& plan) { return plan.work + "/.view"; }
std::string ScratchDir(const HostPlan& plan) { return plan.work + "/.overlay-work/" + std::to_string(getpid()); }

// A mount point as /proc/self/mountinfo writes it, octal escapes undone.
std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size()) {
            out += char(std::stoi(text.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<std::string> MountPoints() {
    std::vector<std::string> points;
    std::ifstream in("/proc/self/mountinfo");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string id, parent, device, root, point;
        if (fields >> id >> parent >> device >> root >> point) points.push_back(Unescape(point));
    }
    return points;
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

class ViewBuilder {
public:
    ViewBuilder(const HostPlan& plan, const std::string& sysroot, SysfsCopy& sysfs)
        : plan_(plan),
          sysroot_(sysroot),
          view_(ViewDir(plan)),
          scratch_(ScratchDir(plan)),
          mounts_(MountPoints()),
          sysfs_(sysfs) {}

    bool Build(std::string& why) {
        if (!HideRealPaths(why) || !MakeDirs(view_, why)) return false;
        if (mount(plan_.root.c_str(), view_.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return Failed(why, "cannot bind " + plan_.root);
        if (!Fill("/", why)) return false;
        if (!sysfs_.Show(plan_.root + "/sys", view_ + "/sys", plan_.sysfs_padding, why)) return false;
        // The host folder and the log directory are the real folders, shared by every
        // command on the host.
        if (!BindOver(plan_.work, view_ + plan_.work, why) ||
            !BindOver(plan_.root + paths::kLogDirectory, view_ + paths::kLogDirectory, why))
            return false;
        // The history folder too: concurrent runs share one database, and
        // SQLite's locks only meet on one file system.
        const std::string history = plan_.root + paths::kHistoryDirectory;
        if (!MakeDirs(history, why) || !BindOver(history, view_ + paths::kHistoryDirectory, why)) return false;
        if (!ShowSystemBus(why)) return false;
        if (plan_.var_lib_fcfw_read_only && !RemountReadOnly(view_ + paths::kHistoryDirectory, why)) return false;
        return !plan_.var_vbx_read_only || RemountReadOnly(view_ + paths::kLogDirectory, why);
    }

private:
    // The socket the host description names is bound over the system bus's
    // fixed path (the real one is always hidden).
    bool ShowSystemBus(std::string& why) {
        if (plan_.system_bus.empty()) return true;
        const std::string target = view_ + paths::kSystemBusSocket;
        if (!MakeDirs(Dirname(target), why)) return false;
        if (!Exists(target) && !WriteFile(target, "", 0600, why)) return false;
        return BindOver(plan_.system_bus, target, why);
    }

    // /dev is the real one, but for the system log's socket: the real
    // machine's is hidden (nothing on a host may reach its journal), and the
    // socket the host description names takes its place.
    bool ShowDev(std::string& why) {
        const std::string dev = view_ + "/dev";
        if (plan_.dev_log.empty()) return BindOver("/dev", dev, why, MS_REC) && HideSystemLog(why);
        // Placing a socket must not touch the real /dev: the view gets a
        // tmpfs of its own with each real entry bound in.
        if (!MakeDirs(dev, why)) return false;
        if (mount("tmpfs", dev.c_str(), "tmpfs", MS_NOSUID, "mode=0755") != 0)
            return Failed(why, "cannot mount a tmpfs on " + dev);
        DIR* d = opendir("/dev");
        if (!d) return Failed(why, "cannot list /dev");
        std::vector<std::string> names;
        while (dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0 &&
                std::strcmp(e->d_name, "log") != 0)
                names.push_back(e->d_name);
        closedir(d);
        for (const std::string& name : names)
            if (!ShowDevEntry("/dev/" + name, dev + "/" + name, why)) return false;
        const std::string log = view_ + paths::kSystemLogSocket;
        return WriteFile(log, "", 0600, why) && BindOver(plan_.dev_log, log, why);
    }

    static bool ShowDevEntry(const std::string& real, const std::string& target, std::string& why) {
        struct stat st;
        if (lstat(real.c_str(), &st) != 0) return true;  // gone meanwhile
        if (S_ISDIR(st.st_mode)) return BindOver(real, target, why, MS_REC);
        if (S_ISLNK(st.st_mode)) return CopyLink(real, target, why);
        return WriteFile(target, "", 0600, why) && BindOver(real, target, why);
    }

    // A real /dev/log (often a link into /run) is covered, inside the view,
    // with /dev/null: no socket, no system log.
    bool HideSystemLog(std::string& why) {
        std::string path = view_ + paths::kSystemLogSocket;
        for (int links = 0; links < 8; ++links) {
            struct stat st;
            if (lstat(path.c_str(), &st) != 0) return true;  // nothing to hide
            if (!S_ISLNK(st.st_mode)) return BindOver("/dev/null", path, why);
            char target[4096];
            const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
            if (n <= 0) return true;
            target[n] = '\0';
            // Links are followed within the view, never on the real machine.
            path = target[0] == '/' ? view_ + target : Dirname(path) + "/" + target;
        }
        return true;
    }

    // Under an overlay a whiteout in the upper layer hides the real path
    // (and the sysroot's); at a level shown entry by entry the path is
    // simply left out (Place). A path in neither is absent anyway.
    bool HideRealPaths(std::string& why) {
        for (const std::string& path : plan_.hidden) {
            std::string placed = PlacedPath(plan_.root, path);
            std::string real = placed.substr(plan_.root.size());
            if (!Exists(path) && (sysroot_.empty() || !Exists(sysroot_ + path))) continue;
            if (!Overlaid(real)) {
                left_out_.push_back(real);
                continue;
            }
            if (Exists(placed)) continue;
            if (!MakeDirs(Dirname(placed), why)) return false;
            if (mknod(placed.c_str(), S_IFCHR, makedev(0, 0)) != 0) return Failed(why, "cannot hide " + path);
        }
        return true;
    }

    // Whether the view shows path through an overlay: some directory above
    // it has no other mount below it.
    bool Overlaid(const std::string& path) const {
        for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
            if (!HasMountBelow(path.substr(0, slash))) return true;
        return false;
    }

    bool HasMountBelow(const std::string& dir) const {
        std::string prefix = dir == "/" ? "/" : dir + "/";
        for (const std::string& m : mounts_)
            if (m.size() > prefix.size() && m.compare(0, prefix.size(), prefix) == 0) return true;
        return false;
    }

    bool Fill(const std::string& dir, std::string& why) {
        DIR* d = opendir(dir.c_str());
        if (!d) return Failed(why, "cannot list " + dir);
        std::vector<std::string> names;
        while (dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
        closedir(d);
        for (const std::string& name : names)
            if (!Place((dir == "/" ? "" : dir) + "/" + name, why)) return false;
        return true;
    }

    bool Place(const std::string& path, std::string& why) {
        if (path == "/sys") return true;  // the host's own, already in root/
        if (path == "/proc") return BindOver(path, view_ + path, why, MS_REC);
        if (path == "/dev") return ShowDev(why);
        if (std::find(left_out_.begin(), left_out_.end(), path) != left_out_.end()) return true;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) return true;  // gone meanwhile
        std::string target = view_ + path;
        if (S_ISDIR(st.st_mode)) {
            if (!HasMountBelow(path)) return Overlay(path, st, why);
            return MakeDirs(target, why) && Fill(path, why);
        }
        if (Exists(target)) return true;  // placed by the host or copied before
        if (S_ISLNK(st.st_mode)) return CopyLink(path, target, why);
        if (!S_ISREG(st.st_mode)) return true;
        if (st.st_size <= kCopyLimit) return CopyFile(path, target, st.st_mode & 07777, why);
        return WriteFile(target, "", 0600, why) && BindOver(path, target, why) && RemountReadOnly(target, why);
    }

    // The real directory below, the host's root/ copy of it on top taking
    // every write.
    bool Overlay(const std::string& path, const struct stat& real, std::string& why) {
        std::string upper = plan_.root + path;
        std::string work = scratch_ + "/" + std::to_string(++overlays_);
        if (!MakeDirs(upper, why) || !MakeDirs(work, why)) return false;
        // The merged directory shows the upper one's owner and mode.
        chmod(upper.c_str(), real.st_mode & 07777);
        if (chown(upper.c_str(), real.st_uid, real.st_gid) != 0) {
            // not allowed in a user namespace; the mode is what matters
        }
        std::string lower = path;
        struct stat st;
        if (!sysroot_.empty() && stat((sysroot_ + path).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            lower = sysroot_ + path + ":" + path;
        // The option text has no escapes for these.
        auto plain = [](const std::string& p) { return p.find_first_of(",:\\") == std::string::npos; };
        if (plain(path) && plain(upper) && plain(work) && (lower == path || plain(sysroot_))) {
            std::string options = "lowerdir=" + lower + ",upperdir=" + upper + ",workdir=" + work;
            // user.* attributes work in a user namespace too; older kernels
            // only know the trusted.* ones.
            if (mount("overlay", (view_ + path).c_str(), "overlay", 0, (options + ",userxattr").c_str()) == 0 ||
                mount("overlay", (view_ + path).c_str(), "overlay", 0, options.c_str()) == 0)
                return true;
        }
        // Not overlayable here: shown read-only, so still nothing escapes.
        return BindOver(path, view_ + path, why, MS_REC) && RemountReadOnly(view_ + path, why);
    }

    static bool BindOver(const std::string& from, const std::string& to, std::string& why, unsigned long extra = 0) {
        if (!Exists(to) && !MakeDirs(to, why)) return false;
        return mount(from.c_str(), to.c_str(), nullptr, MS_BIND | extra, nullptr) == 0 ||
               Failed(why, "cannot bind " + from + " on " + to);
    }

    const HostPlan& plan_;
    std::string sysroot_;
    std::string view_;
    std::string scratch_;
    std::vector<std::string> mounts_;
    SysfsCopy& sysfs_;
    std::vector<std::string> left_out_;  // hidden paths at levels shown entry by entry
    int overlays_ = 0;
};

}  // namespace

bool HostView::Build(std::string& why) { return ViewBuilder(plan_, sysroot_, sysfs_).Build(why); }

bool HostView::Enter(std::string& why) const {
    if (chroot(ViewDir(plan_).c_str()) != 0) return Failed(why, "cannot enter the host's view");
    return chdir(plan_.package.c_str()) == 0 || Failed(why, "cannot enter " + plan_.package);
}

void RemoveStaleScratch(const HostPlan& plan) {
    const std::string scratch = plan.work + "/.overlay-work";
    DIR* d = opendir(scratch.c_str());
    if (!d) return;
    std::vector<std::string> stale;
    while (dirent* e = readdir(d)) {
        pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
        if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH) stale.push_back(scratch + "/" + e->d_name);
    }
    closedir(d);
    std::error_code ignored;
    for (const std::string& dir : stale) std::filesystem::remove_all(dir, ignored);
}

}  // namespace fcfw::sim
