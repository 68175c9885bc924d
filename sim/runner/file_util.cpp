/*
 * Thin wrappers over POSIX file calls used to lay out a host tree: reading, writing and copying
 * files and links, creating directory chains, splitting paths and testing existence. Every
 * descriptor opened here is held in Fd, so each early return closes it. Failures become a message
 * through Failed, which reads errno and so must run straight after the failing call.
 */
#include "sim/runner/file_util.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fcfw::sim {

namespace {

// Builds the message as what, then path, then the errno text, e.g. "cannot create /x: Permission
// denied", and returns false so a caller can return it directly.
bool Failed(std::string& why, const std::string& what, const std::string& path) {
    why = what + " " + path + ": " + std::strerror(errno);
    return false;
}

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) close(fd);
    }
};

}  // namespace

// Returns false without a message when open or any read fails; content is cleared only once the
// file is open, and the loop ends with n == 0 at end of file.
bool ReadFile(const std::string& path, std::string& content) {
    Fd in{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) return false;
    content.clear();
    char buffer[65536];
    ssize_t n;
    while ((n = read(in.fd, buffer, sizeof buffer)) > 0) content.append(buffer, size_t(n));
    return n == 0;
}

bool WriteFile(const std::string& path, const std::string& content, unsigned mode, std::string& why) {
    Fd out{open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode)};
    if (out.fd < 0) return Failed(why, "cannot create", path);
    size_t done = 0;
    while (done < content.size()) {
        ssize_t n = write(out.fd, content.data() + done, content.size() - done);
        if (n <= 0) return Failed(why, "cannot write", path);
        done += size_t(n);
    }
    // The requested mode, not the one the umask leaves.
    if (fchmod(out.fd, mode) != 0) return Failed(why, "cannot chmod", path);
    return true;
}

bool CopyFile(const std::string& from, const std::string& to, unsigned mode, std::string& why) {
    Fd in{open(from.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) return Failed(why, "cannot read", from);
    Fd out{open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode)};
    if (out.fd < 0) return Failed(why, "cannot create", to);
    // In-kernel copy; stand-in libraries are copied for every host.
    ssize_t n;
    // Copies in the kernel until copy_file_range returns 0; if it fails, the copy is redone from
    // scratch through ReadFile and WriteFile, which truncate and rewrite to.
    while ((n = copy_file_range(in.fd, nullptr, out.fd, nullptr, 1 << 30, 0)) > 0) {
    }
    if (n < 0) {
        std::string content;
        if (!ReadFile(from, content)) return Failed(why, "cannot read", from);
        return WriteFile(to, content, mode, why);
    }
    return fchmod(out.fd, mode) == 0 || Failed(why, "cannot chmod", to);
}

bool CopyLink(const std::string& from, const std::string& to, std::string& why) {
    char target[4096];
    ssize_t n = readlink(from.c_str(), target, sizeof target - 1);
    if (n < 0) return Failed(why, "cannot read link", from);
    // readlink does not terminate the text, which is why one byte was held back.
    target[n] = '\0';
    return symlink(target, to.c_str()) == 0 || Failed(why, "cannot link", to);
}

bool MakeDirs(const std::string& path, std::string& why) {
    // Creates each prefix ending before a slash, then the whole path, accepting ones that already
    // exist: /a/b gives /, /a, then /a/b.
    for (size_t slash = 1; slash != std::string::npos; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return Failed(why, "cannot create", part);
    }
    if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return Failed(why, "cannot create", path);
    return true;
}

std::string Dirname(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// With no slash, rfind gives npos, and npos + 1 wraps to 0, so the whole path is returned.
std::string Basename(const std::string& path) { return path.substr(path.rfind('/') + 1); }

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

}  // namespace fcfw::sim
