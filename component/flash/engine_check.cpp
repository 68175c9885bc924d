#include "component/flash/engine_check.h"

#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "console/console_notice.h"

namespace fcfw::console {

namespace {

// The first file the shell would find for the pattern, or the pattern itself.
std::string Expanded(const std::string& engine) {
    glob_t found{};
    std::string path = engine;
    if (glob(engine.c_str(), GLOB_NOSORT, nullptr, &found) == 0 && found.gl_pathc > 0) path = found.gl_pathv[0];
    globfree(&found);
    return path;
}

// errno's value for why `path` cannot be run, or 0 when it can.
int WhyNotRunnable(const std::string& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return errno;
    if (S_ISDIR(status.st_mode)) return EISDIR;
    if (!S_ISREG(status.st_mode)) return EACCES;
    return access(path.c_str(), X_OK) == 0 ? 0 : errno;
}

}  // namespace

void ReportUnusableEngine(const std::string& engine) {
    const std::string path = Expanded(engine);
    if (const int error = WhyNotRunnable(path)) Say(kEngineUnusable, {path, ErrnoText(error)});
}

}  // namespace fcfw::console
