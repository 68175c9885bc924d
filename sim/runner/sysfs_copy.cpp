/*
 * Shows a host folder's sysfs through a copy on a freshly mounted tmpfs and carries the command's
 * changes back afterwards. Show copies the tree, may add padding, and then Record snapshots the
 * modification time of every entry that is not padding. WriteBack walks the tmpfs against that
 * snapshot: it copies new and modified entries back and deletes from the source whatever vanished.
 * Show must run first, because WriteBack relies on the source_, shown_, copied_ and padding_ it
 * fills.
 */
#include "sim/runner/sysfs_copy.h"

#include <dirent.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "sim/runner/file_util.h"
#include "sim/runner/sysfs_padding.h"

namespace fcfw::sim {

namespace {

// An unopenable directory yields an empty list, so callers treat it as empty instead of failing.
// The order is whatever readdir returns.
std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    closedir(d);
    return names;
}

// One entry, a directory with everything in it.
bool CopyEntry(const std::string& from, const std::string& to, std::string& why) {
    struct stat st;
    if (lstat(from.c_str(), &st) != 0) return true;  // gone meanwhile
    if (S_ISLNK(st.st_mode)) return CopyLink(from, to, why);
    if (S_ISREG(st.st_mode)) return CopyFile(from, to, st.st_mode & 07777, why);
    // Devices, sockets and FIFOs are skipped without an error.
    if (!S_ISDIR(st.st_mode)) return true;
    // An existing target directory is merged into rather than treated as an error.
    if (mkdir(to.c_str(), st.st_mode & 07777) != 0 && errno != EEXIST) {
        why = "cannot create " + to + ": " + std::strerror(errno);
        return false;
    }
    for (const std::string& name : Entries(from))
        if (!CopyEntry(from + "/" + name, to + "/" + name, why)) return false;
    return true;
}

bool Same(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

bool SysfsCopy::Show(const std::string& source, const std::string& shown, const std::string& padding,
                     std::string& why) {
    source_ = source;
    shown_ = shown;
    if (mount("fcfw-sim-sysfs", shown.c_str(), "tmpfs", 0, "mode=0755") != 0) {
        why = "cannot mount a tmpfs on " + shown + ": " + std::strerror(errno);
        return false;
    }
    for (const std::string& name : Entries(source))
        if (!CopyEntry(source + "/" + name, shown + "/" + name, why)) return false;
    // Padding comes after the copy, and the padding writer keeps existing entries, so the source's
    // own entries win over generated ones.
    if (padding == "server" && !PadLikeAServer(shown, padding_, why)) return false;
    // The snapshot is taken after padding so that padding_ is already filled and its paths are
    // left out of copied_.
    Record("");
    return true;
}

void SysfsCopy::Record(const std::string& rel) {
    for (const std::string& name : Entries(shown_ + rel)) {
        std::string entry = rel + "/" + name;
        if (padding_.count(entry)) continue;
        struct stat st;
        if (lstat((shown_ + entry).c_str(), &st) != 0) continue;
        copied_[entry] = st.st_mtim;
        if (S_ISDIR(st.st_mode)) Record(entry);
    }
}

void SysfsCopy::WriteBack() const {
    // Whatever is still in unseen after the walk no longer exists in the copy and is removed
    // recursively from the source. Removal errors are ignored, and a path already gone with its
    // parent is harmless.
    std::map<std::string, timespec> unseen = copied_;
    WriteBackTree("", unseen);
    std::error_code ignored;
    for (const auto& [rel, when] : unseen) std::filesystem::remove_all(source_ + rel, ignored);
}

void SysfsCopy::WriteBackTree(const std::string& rel, std::map<std::string, timespec>& unseen) const {
    for (const std::string& name : Entries(shown_ + rel)) {
        std::string entry = rel + "/" + name;
        if (padding_.count(entry)) continue;
        struct stat st;
        if (lstat((shown_ + entry).c_str(), &st) != 0) continue;
        auto before = unseen.find(entry);
        std::string why;
        if (before == unseen.end()) {  // new: back with everything in it
            // A new non-directory replaces a same-named source file. A new directory is merged
            // into whatever already sits there.
            if (!S_ISDIR(st.st_mode)) unlink((source_ + entry).c_str());
            CopyEntry(shown_ + entry, source_ + entry, why);
            continue;
        }
        // Only the modification time decides whether an entry changed. A directory's own time is
        // ignored; its contents are walked instead.
        const bool changed = !Same(before->second, st.st_mtim);
        unseen.erase(before);
        if (S_ISDIR(st.st_mode)) {
            WriteBackTree(entry, unseen);
        } else if (changed) {
            unlink((source_ + entry).c_str());
            CopyEntry(shown_ + entry, source_ + entry, why);
        }
    }
}

}  // namespace fcfw::sim
