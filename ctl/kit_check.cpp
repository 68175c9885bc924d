/*
 * Checks the Emulex part of a package and collects findings rather than stopping at the first
 * problem. CheckEmulexKit requires exactly one kit matching the glob. For that kit, CheckArchive
 * stats it, lists its entries through unzip, and reports missing script and image folders through
 * MissingKitParts. It then applies fcfw-emulex's own kit rules. The package's boot and firmware
 * folders are checked whatever the kit count.
 */
#include "ctl/kit_check.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <memory>

#include "ctl/package_contents.h"
#include "shell/command_stream.h"
#include "shell/quote.h"
#include "vendors/emulex/kit_archive.h"

namespace fcfw::ctl {

namespace {

const char kKitGlob[] = "elxflashStandalone*.zip";

// The entry's path below a top folder named as the component's glob
// "./elxflashStandalone*/..." expects, or false.
bool BelowKitTop(const std::string& entry, std::string* rest) {
    // Only the first path segment is matched against the glob; an entry with no slash, such as a
    // top-level file, is not below the kit top.
    const std::size_t slash = entry.find('/');
    if (slash == std::string::npos) return false;
    if (fnmatch("elxflashStandalone*", entry.substr(0, slash).c_str(), 0) != 0) return false;
    *rest = entry.substr(slash + 1);
    return true;
}

std::vector<std::string> ArchiveEntries(const std::string& zip) {
    std::vector<std::string> entries;
    // The zip path comes from the package folder, so it is shell-quoted; unzip's errors go to
    // /dev/null, so an unreadable archive yields no lines.
    fcfw::shell::CommandStream list("unzip -Z1 " + fcfw::shell::ShellQuoted(zip) + " 2>/dev/null");
    std::string line;
    while (list.ReadLine(&line)) {
        // Strips the trailing newline and skips blank lines, so each entry is a bare path.
        if (!line.empty() && line.back() == '\n') line.pop_back();
        if (!line.empty()) entries.push_back(line);
    }
    return entries;
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

bool FolderEmpty(const std::string& path) {
    std::unique_ptr<DIR, DirCloser> dir(opendir(path.c_str()));
    // A folder that cannot be opened counts as empty.
    if (!dir) return true;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") return false;
    }
    return true;
}

void CheckImageFolder(const std::string& package, const std::string& folder, Findings* findings) {
    struct stat info;
    const std::string path = package + "/" + folder;
    // The three cases exclude each other: a failed stat is an error, a non-folder is an error, and
    // an empty folder is only a warning.
    if (stat(path.c_str(), &info) != 0) {
        findings->push_back(ErrorAt(
            folder + "/", 0,
            "the package has no " + folder + "/ folder: fcfw-emulex copies the kit's " + folder + " images from it"));
    } else if (!S_ISDIR(info.st_mode)) {
        findings->push_back(ErrorAt(
            folder, 0,
            folder + " is not a folder: fcfw-emulex copies the kit's " + folder + " images from " + folder + "/"));
    } else if (FolderEmpty(path)) {
        findings->push_back(WarningAt(folder + "/", 0, folder + "/ is empty: no image is copied into the kit"));
    }
}

void CheckArchive(const std::string& package, const std::string& kit, Findings* findings) {
    struct stat info;
    // stat follows symlinks, so a link to a regular file passes.
    if (stat((package + "/" + kit).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        findings->push_back(ErrorAt(kit, 0, "the Emulex kit is not a regular file"));
        return;
    }
    const std::vector<std::string> entries = ArchiveEntries(package + "/" + kit);
    // An empty listing covers both a zip that unzip cannot read and a zip with no entries, since
    // unzip's errors are discarded.
    if (entries.empty()) {
        findings->push_back(ErrorAt(kit, 0, "the Emulex kit cannot be read as a zip archive, or is empty"));
        return;
    }
    for (const std::string& part : MissingKitParts(entries)) {
        findings->push_back(ErrorAt(kit, 0, "the Emulex kit has no " + part));
    }
    // The rules fcfw-emulex checks before it unpacks anything.
    const auto listed = fcfw::emulex::ReadKitEntries(package + "/" + kit);
    // When ReadKitEntries gives nothing, fcfw-emulex's rules are skipped without a finding;
    // FindKitProblem yields at most one problem, reported as one error.
    if (!listed) return;
    if (const auto problem = fcfw::emulex::FindKitProblem(*listed, kit)) {
        findings->push_back(ErrorAt(
            kit, 0, "fcfw-emulex refuses the kit, nothing of it runs: '" + problem->entry + "': " + problem->reason));
    }
}

}  // namespace

std::vector<std::string> MissingKitParts(const std::vector<std::string>& entries) {
    bool script = false;
    bool boot = false;
    bool firmware = false;
    for (const std::string& entry : entries) {
        std::string rest;
        if (!BelowKitTop(entry, &rest)) continue;
        // The flags stay set once found; boot and firmware match any entry whose rest starts with
        // the folder, e.g. "elxflashStandalone_9/boot/a.bin" has rest "boot/a.bin".
        script = script || rest == "lx/elxflash.sh";
        boot = boot || rest.rfind("boot/", 0) == 0;
        firmware = firmware || rest.rfind("firmware/", 0) == 0;
    }
    std::vector<std::string> missing;
    if (!script)
        missing.push_back("elxflashStandalone*/lx/elxflash.sh: the script that lists and flashes the adapters");
    if (!boot) missing.push_back("elxflashStandalone*/boot/ folder: the boot images are copied into it");
    if (!firmware) missing.push_back("elxflashStandalone*/firmware/ folder: the firmware images are copied into it");
    return missing;
}

Findings CheckEmulexKit(const std::string& package) {
    Findings findings;
    const std::vector<std::string> kits = EmulexKits(package);
    if (kits.empty()) {
        findings.push_back(ErrorAt(kKitGlob, 0, "no Emulex kit: fcfw-emulex would find no adapter and flash nothing"));
    } else if (kits.size() > 1) {
        std::string names;
        // Names are joined in EmulexKits' sorted order, e.g. two kits give "2 Emulex kits (a.zip,
        // b.zip)".
        for (const std::string& kit : kits) names += (names.empty() ? "" : ", ") + kit;
        findings.push_back(ErrorAt(kKitGlob, 0,
                                   std::to_string(kits.size()) + " Emulex kits (" + names +
                                       "): fcfw-emulex unpacks them with one pattern; keep exactly one"));
    } else {
        CheckArchive(package, kits.front(), &findings);
    }
    CheckImageFolder(package, "boot", &findings);
    CheckImageFolder(package, "firmware", &findings);
    return findings;
}

}  // namespace fcfw::ctl
