/*
 * Tells the console whether the package holds exactly one Emulex kit archive, and whether that
 * archive unpacked to its script. KitArchives lists the matching zip names of a directory, sorted.
 * KitCheck expands its archive pattern once, at construction, and keeps the archive only when
 * exactly one matches. AfterUnpacking then expands the script pattern, so it must be called after
 * the unzip has run. Only notices are given; nothing here stops the run.
 */
#include "vendors/emulex/kit_check.h"

#include <dirent.h>
#include <fnmatch.h>
#include <glob.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "console/console_notice.h"

namespace fcfw::emulex {

namespace {

// The files the shell would expand the pattern to, in its order.
std::vector<std::string> Matches(const char* pattern) {
    glob_t found{};
    std::vector<std::string> paths;
    // Any nonzero return, a plain no-match included, leaves the list empty. globfree runs on every
    // path.
    if (glob(pattern, 0, nullptr, &found) == 0) paths.assign(found.gl_pathv, found.gl_pathv + found.gl_pathc);
    globfree(&found);
    return paths;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    // A separator goes before every name but the first: {"a.zip", "b.zip"} gives "a.zip, b.zip".
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

std::vector<std::string> KitArchives(const std::string& package) {
    std::vector<std::string> names;
    std::unique_ptr<DIR, DirCloser> dir(opendir(package.c_str()));
    if (!dir) return names;
    while (const dirent* entry = readdir(dir.get())) {
        // With FNM_PERIOD a leading dot must be matched literally, so hidden names never match, as
        // with the shell's "*".
        if (fnmatch("elxflashStandalone*.zip", entry->d_name, FNM_PERIOD) == 0) names.emplace_back(entry->d_name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

KitCheck::KitCheck(const char* archive_pattern, const char* script_pattern)
    : archive_pattern_(archive_pattern), script_pattern_(script_pattern) {
    using namespace fcfw::console;
    const std::vector<std::string> archives = Matches(archive_pattern_);
    // Exactly one of the three cases holds: one match sets archive_, none says missing, two or
    // more list every match.
    if (archives.size() == 1) archive_ = archives.front();
    if (archives.empty()) Say(kKitMissing, {archive_pattern_});
    if (archives.size() > 1) Say(kKitAmbiguous, {archive_pattern_, Joined(archives)});
}

void KitCheck::AfterUnpacking() const {
    using namespace fcfw::console;
    // An empty archive_ means a notice was already given, so the script is looked for only after a
    // single archive.
    if (!archive_.empty() && Matches(script_pattern_).empty())
        Say(kKitNotUnpacked, {archive_, std::string("no ") + script_pattern_ + " after unzip"});
}

}  // namespace fcfw::emulex
