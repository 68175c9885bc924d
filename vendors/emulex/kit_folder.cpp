/*
 * Makes a private folder with mkdtemp under the absolute form of a parent, checks what a kit
 * unpacked into it, and removes it again. An empty path_ means there is no folder, so Make must
 * come before the other calls. Inside changes the working directory into the folder for its own
 * lifetime and goes back through a descriptor to the previous directory. The destructor first
 * moves the top folder named by LeaveBehind into the package, then removes the rest. Before the
 * removal, owner permissions are added to every folder so that remove_all can delete entries
 * inside locked ones.
 */
#include "vendors/emulex/kit_folder.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fcfw::emulex {

namespace fs = std::filesystem;

namespace {

const char kFolderPattern[] = ".fcfw-kit.XXXXXX";

std::string Absolute(const std::string& path) {
    char resolved[PATH_MAX];
    // Gives empty when the parent does not resolve; errno is then left as realpath set it, and
    // Make returns that value.
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

// A kit may unpack folders without write or search permission, whose entries
// could not be removed: open them up first. Symbolic links are never
// followed (the iterator does not enter them).
void OpenUpFolders(const std::string& top) {
    std::error_code error;
    fs::recursive_directory_iterator it(top, fs::directory_options::skip_permission_denied, error);
    // Owner permissions are added to each folder entry before increment descends into it, so the
    // descent that follows can open it. Any walk error ends the loop quietly, because the removal
    // is best effort.
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code ignored;
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
}

void RemoveTree(const std::string& path) {
    std::error_code ignored;
    // The top must be opened up first, or the iterator could not open it.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
    OpenUpFolders(path);
    // remove_all deletes links, never what they lead to.
    fs::remove_all(path, ignored);
}

}  // namespace

KitFolder::~KitFolder() {
    if (made() && !leave_top_.empty()) {
        // leave_top_ is a name relative to the folder: "kit" moves path_/kit to leave_in_/kit.
        const std::string kit = path_ + "/" + leave_top_;
        const std::string target = leave_in_ + "/" + leave_top_;
        struct stat info;
        // lstat, so only a real folder is moved and never a link that carries the top's name.
        if (lstat(kit.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            // What the package holds under the kit's name (an earlier run's
            // kit, or anything else) goes into this folder and away with it.
            if (lstat(target.c_str(), &info) == 0) (void)rename(target.c_str(), (path_ + "/.replaced").c_str());
            (void)rename(kit.c_str(), target.c_str());
        }
    }
    // This runs after the move, so the moved kit is no longer under path_ and survives, while
    // ".replaced" is deleted along with the folder.
    Remove();
}

int KitFolder::Make(const std::string& parent) {
    // Remove also clears leave_top_, so a new folder forgets any earlier LeaveBehind.
    Remove();
    const std::string base = Absolute(parent);
    if (base.empty()) return errno;
    std::string pattern = base + "/" + kFolderPattern;
    // mkdtemp rewrites the X's in place, so it needs a writable buffer that ends in a NUL.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) return errno;
    path_ = name.data();
    return 0;
}

void KitFolder::LeaveBehind(const std::string& package, const std::string& top) {
    leave_in_ = package;
    leave_top_ = top;
}

void KitFolder::Remove() {
    if (made()) RemoveTree(path_);
    path_.clear();
    // Once cleared, the destructor moves nothing after an explicit Remove.
    leave_top_.clear();
}

std::optional<KitProblem> KitFolder::CheckUnpacked(const std::string& archive) const {
    std::error_code error;
    fs::recursive_directory_iterator it(path_, error);
    std::size_t entries = 0;
    std::uint64_t total = 0;
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        // The name is relative to the folder: path_/a/b gives "a/b".
        const std::string name = it->path().lexically_relative(path_).string();
        // Only the top-level copy of the archive is skipped, and it counts toward neither limit.
        if (name == archive) continue;
        // symlink_status does not follow the link, so a link is reported as one and never taken
        // for its target.
        const fs::file_status status = it->symlink_status(error);
        if (error) break;
        if (fs::is_symlink(status)) return KitProblem{name, "unpacked as a symbolic link"};
        if (!fs::is_regular_file(status) && !fs::is_directory(status))
            return KitProblem{name, "unpacked as neither a file nor a folder"};
        // Files and folders both count, so the 10001st entry is the one named.
        if (++entries > kKitMaxEntries)
            return KitProblem{name, "more than " + std::to_string(kKitMaxEntries) + " entries unpacked"};
        if (fs::is_regular_file(status)) total += it->file_size(error);
        // The running total is checked after each file is added, so the file that crosses the
        // limit is named. kKitMaxBytes >> 20 prints as 1024.
        if (total > kKitMaxBytes)
            return KitProblem{name, "the kit unpacked to more than " + std::to_string(kKitMaxBytes >> 20) + " MiB"};
    }
    // Errors from the walk or from a status call are reported against ".", with the system's
    // message.
    if (error) return KitProblem{".", "the unpacked kit cannot be read: " + error.message()};
    return std::nullopt;
}

KitFolder::Inside::Inside(const KitFolder& folder) {
    if (!folder.made()) return;
    // O_CLOEXEC keeps the saved descriptor out of the commands that run inside the folder.
    previous_ = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Stays false when either the open or the chdir fails; callers must check entered().
    entered_ = previous_ >= 0 && chdir(folder.path().c_str()) == 0;
}

KitFolder::Inside::~Inside() {
    // Goes back only if the chdir succeeded; the result of fchdir is discarded.
    if (entered_) (void)!fchdir(previous_);
    if (previous_ >= 0) close(previous_);
}

}  // namespace fcfw::emulex
