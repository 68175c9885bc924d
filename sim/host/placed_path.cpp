#include "sim/host/placed_path.h"
#include "paths/host_paths.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

namespace fcfw::sim {

namespace {

bool Under(const std::string& path, const std::string& dir) {
    return path.compare(0, dir.size(), dir) == 0 && (path.size() == dir.size() || path[dir.size()] == '/');
}

}  // namespace

std::string PlacedPath(const std::string& root, const std::string& path) {
    // The host's /sys and log directory replace the real ones whole.
    if (Under(path, "/sys") || Under(path, paths::kLogDirectory)) return root + path;
    // The longest existing directory above path, resolved; the rest as given.
    std::string base = path;
    std::string rest;
    while (!base.empty() && base != "/") {
        std::string::size_type slash = base.rfind('/');
        rest = base.substr(slash) + rest;
        base = slash == 0 ? "/" : base.substr(0, slash);
        struct stat st;
        if (stat(base.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) break;
    }
    char resolved[PATH_MAX];
    if (base.empty() || !realpath(base.c_str(), resolved)) return root + path;
    std::string real = resolved;
    return root + (real == "/" ? "" : real) + rest;
}

}  // namespace fcfw::sim
