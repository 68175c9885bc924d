/*
 * Decides whether a package folder can be trusted. With no keyring it returns an unverified
 * verdict. Otherwise it reads SHA256SUMS and its signature through one folder descriptor, checks
 * the signature, and parses the list. It then requires every present file matching
 * UsedFilePatterns to be listed and hashes every listed file. Paths are opened one part at a time
 * with O_NOFOLLOW, so a symbolic link anywhere on the path is refused, and the first problem found
 * becomes the refusal. RecheckFiles checks files again against a verified verdict's hashes just
 * before they are used.
 */
#include "trust/package_trust.h"

#include <fcntl.h>
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "console/console_notice.h"
#include "files/sha256_file.h"
#include "files/unique_fd.h"
#include "paths/host_paths.h"
#include "trust/signature_check.h"

namespace fcfw::trust {

namespace {

using fcfw::paths::kHashList;
using fcfw::paths::kHashListSignature;

using Descriptor = fcfw::files::UniqueFd;
using fcfw::files::Sha256OfDescriptor;

const char kMissing[] = "listed in SHA256SUMS but missing";
const char kMustBeSigned[] = "missing: a keyring is installed, so the package must be signed";

// Opens `name` below the folder `dir` without following a symbolic link in
// any part of it: the descriptor of a regular file, or -1 with the reason.
int OpenInPackage(int dir, const std::string& name, std::string* reason) {
    // Duplicating dir lets the loop close parent at every step without closing the caller's
    // descriptor.
    int parent = dup(dir);
    std::size_t start = 0;
    // Afterwards parent is only ever a valid descriptor, so the line after the loop is reached
    // only when dup fails.
    while (parent >= 0) {
        const std::size_t slash = name.find('/', start);
        const bool last = slash == std::string::npos;
        const std::string part = name.substr(start, last ? std::string::npos : slash - start);
        // O_NOFOLLOW makes a link in this part fail with ELOOP. O_DIRECTORY makes a non-folder in
        // a middle part fail with ENOTDIR. O_NONBLOCK keeps the open of a FIFO from waiting for a
        // writer.
        const int flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (last ? 0 : O_DIRECTORY);
        const int fd = openat(parent, part.c_str(), flags);
        // Saved before close, which may change errno.
        const int error = errno;
        close(parent);
        if (fd < 0) {
            *reason = error == ELOOP     ? "is a symbolic link or lies behind one"
                      : error == ENOENT  ? kMissing
                      : error == ENOTDIR ? "lies in something that is not a folder"
                                         : "cannot be opened: " + fcfw::console::ErrnoText(error);
            return -1;
        }
        if (!last) {
            parent = fd;
            start = slash + 1;
            continue;
        }
        struct stat status;
        // fstat checks the object actually opened, so a listed device or folder is refused.
        if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            close(fd);
            *reason = "is not a regular file";
            return -1;
        }
        return fd;
    }
    *reason = "cannot be opened: " + fcfw::console::ErrnoText(errno);
    return -1;
}

// The whole content of `name` in the folder, read through one descriptor.
bool ReadInPackage(int dir, const std::string& name, std::string* bytes, std::string* reason) {
    const Descriptor fd(OpenInPackage(dir, name, reason));
    if (fd.Get() < 0) return false;
    char buffer[8192];
    ssize_t got;
    while ((got = read(fd.Get(), buffer, sizeof buffer)) > 0) bytes->append(buffer, static_cast<std::size_t>(got));
    if (got < 0) *reason = "cannot be read: " + fcfw::console::ErrnoText(errno);
    // True only when read reached end of file (0). Any error leaves got negative.
    return got == 0;
}

// Empty when `name` is a regular file matching `hash`; otherwise why not.
std::string FileProblem(int dir, const std::string& name, const std::string& hash) {
    std::string reason;
    const Descriptor fd(OpenInPackage(dir, name, &reason));
    if (fd.Get() < 0) return reason;
    const std::string actual = Sha256OfDescriptor(fd.Get());
    // An empty digest is taken to mean the file could not be read.
    if (actual.empty()) return "cannot be read";
    return actual == hash ? std::string() : "does not match its hash in SHA256SUMS";
}

// `text` matching only itself as the start of a glob pattern.
std::string GlobEscaped(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        // Escaping the folder prefix makes a folder such as "pkg[1]" match literally, while the
        // pattern's own wildcards still expand.
        if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// The files matching `pattern` in `folder`, relative to it.
std::vector<std::string> Matches(const std::string& folder, const std::string& pattern) {
    // For "." the prefix is empty, so names come back as "boot/x" and match the list's keys. glob
    // returns the unescaped path, so cutting by the unescaped prefix length is exact.
    const std::string prefix = folder == "." ? std::string() : folder + "/";
    glob_t found{};
    std::vector<std::string> names;
    // A nonzero result, including no match, leaves names empty.
    if (glob((GlobEscaped(prefix) + pattern).c_str(), 0, nullptr, &found) == 0) {
        for (std::size_t i = 0; i < found.gl_pathc; ++i)
            names.push_back(std::string(found.gl_pathv[i]).substr(prefix.size()));
    }
    globfree(&found);
    return names;
}

std::string WithoutDotSlash(std::string name) {
    while (name.compare(0, 2, "./") == 0) name.erase(0, 2);
    return name;
}

PackageTrust Refused(const std::string& file, const std::string& reason) {
    PackageTrust trust;
    trust.state = PackageTrust::State::kRefused;
    trust.file = file;
    trust.reason = reason;
    return trust;
}

// The verdict once a keyring is known to be installed.
PackageTrust VerifyAgainst(const std::string& folder, const std::vector<std::string>& keyrings) {
    // Every file below is read relative to this one descriptor of the folder.
    const Descriptor dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0) return Refused(folder, "the package folder cannot be opened");
    std::string list, signature, reason;
    if (!ReadInPackage(dir.Get(), kHashList, &list, &reason))
        return Refused(kHashList, reason == kMissing ? kMustBeSigned : reason);
    if (!ReadInPackage(dir.Get(), kHashListSignature, &signature, &reason))
        return Refused(kHashListSignature, reason == kMissing ? kMustBeSigned : reason);
    // The signature covers the raw bytes, and it is checked before parsing, so the parser sees
    // only signed text.
    const SignatureVerdict verdict = CheckSignature(list, signature, keyrings);
    if (!verdict.valid) return Refused(kHashListSignature, verdict.reason);
    PackageTrust trust;
    if (!ParseHashList(list, &trust.files, &reason)) return Refused(kHashList, reason);
    // Unlisted used files are refused before any hashing. Listed files that no pattern matches are
    // still hashed below, so a missing one is refused.
    for (const std::string& pattern : UsedFilePatterns()) {
        for (const std::string& name : Matches(folder, pattern)) {
            if (trust.files.count(name) == 0) return Refused(name, "used by fcfw but not listed in SHA256SUMS");
        }
    }
    // std::map walks names in sorted order, so the refusal names the alphabetically first bad
    // file.
    for (const auto& [name, hash] : trust.files) {
        const std::string problem = FileProblem(dir.Get(), name, hash);
        if (!problem.empty()) return Refused(name, problem);
    }
    trust.state = PackageTrust::State::kVerified;
    trust.fingerprint = verdict.fingerprint;
    trust.user_id = verdict.user_id;
    return trust;
}

}  // namespace

const std::vector<std::string>& UsedFilePatterns() {
    static const std::vector<std::string> kPatterns = {
        fcfw::paths::kReferenceFile, "qvqlafwupdate", "bcu",        "bfa_boot_fw",
        "elxflashStandalone*.zip",   "boot/*",        "firmware/*",
    };
    return kPatterns;
}

PackageTrust VerifyPackage(const std::string& folder, const std::string& keyring_folder) {
    const std::vector<std::string> keyrings = TrustedKeyrings(keyring_folder);
    // A default PackageTrust is kNotVerified with every field empty.
    if (keyrings.empty()) return PackageTrust();
    return VerifyAgainst(folder, keyrings);
}

PackageTrust RecheckFiles(const PackageTrust& verified, const std::string& pattern) {
    // Verdicts other than verified come back unchanged, so callers can call this on every verdict.
    if (verified.state != PackageTrust::State::kVerified) return verified;
    // The working directory, not VerifyPackage's folder. If this open fails, OpenInPackage's dup
    // fails too, and each matched file is refused as unopenable.
    const Descriptor dir(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (const std::string& name : Matches(".", WithoutDotSlash(pattern))) {
        const auto listed = verified.files.find(name);
        // Same rule as VerifyAgainst: a matched but unlisted file is refused, and a listed one is
        // hashed again. A pattern with no match returns verified.
        const std::string problem = listed == verified.files.end() ? "used by fcfw but not listed in SHA256SUMS"
                                                                   : FileProblem(dir.Get(), name, listed->second);
        if (!problem.empty()) return Refused(name, problem);
    }
    return verified;
}

}  // namespace fcfw::trust
