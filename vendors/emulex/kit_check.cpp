#include "vendors/emulex/kit_check.h"

#include <glob.h>

#include <string>
#include <vector>

#include "component/console_notice.h"

namespace fcfw::emulex {

namespace {

// The files the shell would expand the pattern to, in its order.
std::vector<std::string> Matches(const char* pattern) {
    glob_t found{};
    std::vector<std::string> paths;
    if (glob(pattern, 0, nullptr, &found) == 0) paths.assign(found.gl_pathv, found.gl_pathv + found.gl_pathc);
    globfree(&found);
    return paths;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

}  // namespace

KitCheck::KitCheck(const char* archive_pattern, const char* script_pattern)
    : archive_pattern_(archive_pattern), script_pattern_(script_pattern) {
    using namespace fcfw::console;
    const std::vector<std::string> archives = Matches(archive_pattern_);
    if (archives.size() == 1) archive_ = archives.front();
    if (archives.empty()) Say(kKitMissing, {archive_pattern_});
    if (archives.size() > 1) Say(kKitAmbiguous, {archive_pattern_, Joined(archives)});
}

void KitCheck::AfterUnpacking() const {
    using namespace fcfw::console;
    if (!archive_.empty() && Matches(script_pattern_).empty())
        Say(kKitNotUnpacked, {archive_, std::string("no ") + script_pattern_ + " after unzip"});
}

}  // namespace fcfw::emulex
