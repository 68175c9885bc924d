/*
 * Copies package files into the fresh kit folder. StageImages checks that the package's folder
 * resolves inside the package, makes the matching target folder, and hands each sorted name that
 * does not start with a dot to StageOne. StageOne resolves links, rejects any that lead out of the
 * package, makes an empty folder for a subfolder and copies a regular file through CopyPlainFile.
 * CopyPlainFile creates its target exclusively, so an existing file or link there fails with
 * errno. The first problem stops the staging, and whatever was already copied stays in place.
 */
#include "vendors/emulex/kit_images.h"
#include "files/unique_fd.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "console/console_notice.h"

namespace fcfw::emulex {

namespace {

using Descriptor = fcfw::files::UniqueFd;

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

bool WriteAll(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t done = write(fd, data, length);
        // An interrupted write is retried; a write that returns zero counts as a failure, so the
        // loop cannot spin forever.
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        data += done;
        length -= static_cast<std::size_t>(done);
    }
    return true;
}

// The path with every link resolved, or "" when it leads nowhere.
std::string Resolved(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

bool Within(const std::string& path, const std::string& folder) {
    // The match must end at a path component: "/pkg/x" is within "/pkg", but "/pkg2" is not.
    return path == folder ||
           (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/');
}

// The sorted names "cp ./folder/*" would copy.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir) return names;
    while (const dirent* entry = readdir(dir.get())) {
        // Every name that starts with a dot is skipped, "." and ".." included, as the shell's "*"
        // skips them.
        if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> StageOne(const std::string& package, const std::string& from, const std::string& to) {
    const std::string real = Resolved(from);
    // realpath also fails for a missing entry or a broken link chain.
    if (real.empty()) return std::string("a link that leads nowhere");
    // The comparison is plain text against the resolved path, so `package` must itself be in
    // resolved form for entries inside it to pass.
    if (!Within(real, package)) return "a link that leads out of the package, to " + real;
    struct stat info;
    if (stat(real.c_str(), &info) != 0) return fcfw::console::ErrnoText(errno);
    if (S_ISDIR(info.st_mode)) {
        // A subfolder is made empty; nothing inside it is copied.
        if (mkdir(to.c_str(), 0700) != 0) return fcfw::console::ErrnoText(errno);
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) return std::string("neither a file nor a folder");
    if (const int error = CopyPlainFile(real, to)) return fcfw::console::ErrnoText(error);
    return std::nullopt;
}

}  // namespace

int CopyPlainFile(const std::string& from, const std::string& to) {
    // O_NOFOLLOW makes the open fail when the final name is a link. O_NONBLOCK keeps a FIFO from
    // blocking the open before fstat rejects it.
    const Descriptor in(open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info;
    if (in.Get() < 0 || fstat(in.Get(), &info) != 0) return errno;
    if (!S_ISREG(info.st_mode)) return EINVAL;
    // New, never an existing file or link; the mode as cp would give it.
    const Descriptor out(open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, info.st_mode & 0777));
    if (out.Get() < 0) return errno;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const ssize_t got = read(in.Get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return 0;
        // A write that returned zero leaves errno possibly 0; EIO is returned then instead.
        if (!WriteAll(out.Get(), buffer.data(), static_cast<std::size_t>(got))) return errno != 0 ? errno : EIO;
    }
}

std::optional<KitProblem> StageImages(const std::string& package, const std::string& folder, const std::string& into) {
    const std::string source = package + "/" + folder;
    struct stat info;
    // When the package has no such entry, nothing is made and there is no problem.
    if (lstat(source.c_str(), &info) != 0) return std::nullopt;
    const std::string real = Resolved(source);
    if (real.empty() || !Within(real, package))
        return KitProblem{folder, "the package's " + folder + " folder leads out of the package"};
    // Any other kind of entry under this name is ignored. The link check above has already run for
    // it.
    if (!S_ISDIR(info.st_mode) && !S_ISLNK(info.st_mode)) return std::nullopt;
    const std::string target = into + "/" + folder;
    // mkdir fails when the target already exists, for example when the same folder is staged
    // twice.
    if (mkdir(target.c_str(), 0700) != 0)
        return KitProblem{folder, "cannot make the copy: " + fcfw::console::ErrnoText(errno)};
    // The names are read from the resolved folder, and each entry is resolved again on its own.
    for (const std::string& name : Names(real)) {
        if (std::optional<std::string> why = StageOne(package, real + "/" + name, target + "/" + name))
            return KitProblem{folder + "/" + name, *why};
    }
    return std::nullopt;
}

}  // namespace fcfw::emulex
