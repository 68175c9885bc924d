/*
 * Finds which vendor programs a package folder is for, and its Emulex kits, by looking at the
 * folder's files. VendorPrograms is the fixed table the other functions go through, so its order
 * is the order of PackageVendors' result. ResolvePackage turns the given path into the absolute
 * folder that the callers then pass on.
 */
#include "ctl/package_contents.h"

#include <dirent.h>
#include <fnmatch.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace fcfw::ctl {

namespace {

bool Present(const std::string& path) {
    struct stat info;
    // Uses lstat, so a dangling symlink still counts as present.
    return lstat(path.c_str(), &info) == 0;
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

const std::vector<VendorProgram>& VendorPrograms() {
    static const std::vector<VendorProgram> kPrograms = {
        {Vendor::kQLogic, "qlogic", "fcfw", "qvqlafwupdate"},
        {Vendor::kBrocade, "brocade", "fcfw-brocade", "bcu"},
        {Vendor::kEmulex, "emulex", "fcfw-emulex", nullptr},
    };
    return kPrograms;
}

const VendorProgram& ProgramOf(Vendor vendor) {
    for (const VendorProgram& program : VendorPrograms()) {
        if (program.vendor == vendor) return program;
    }
    // The table holds all three enum values, so the fallback to the first entry is not reached for
    // them.
    return VendorPrograms().front();
}

std::vector<VendorProgram> PackageVendors(const std::string& package) {
    std::vector<VendorProgram> found;
    for (const VendorProgram& program : VendorPrograms()) {
        bool holds = Present(package + "/" + program.program);
        if (program.engine) holds = holds || Present(package + "/" + program.engine);
        // The Emulex entry has a null engine, so its kits are looked for instead.
        if (program.vendor == Vendor::kEmulex) holds = holds || !EmulexKits(package).empty();
        if (holds) found.push_back(program);
    }
    return found;
}

std::vector<std::string> EmulexKits(const std::string& package) {
    std::vector<std::string> kits;
    std::unique_ptr<DIR, DirCloser> dir(opendir(package.c_str()));
    if (!dir) return kits;
    while (const dirent* entry = readdir(dir.get())) {
        // What the components' shell glob "elxflashStandalone*.zip" expands to.
        if (fnmatch("elxflashStandalone*.zip", entry->d_name, 0) == 0) kits.push_back(entry->d_name);
    }
    // readdir order is unspecified; sorting keeps the kit list and the messages built from it
    // stable.
    std::sort(kits.begin(), kits.end());
    return kits;
}

bool ResolvePackage(const std::string& given, std::string* absolute, std::string* error) {
    // An empty path means the current folder; realpath resolves symlinks and fails with errno set
    // when the path is missing.
    const std::string path = given.empty() ? "." : given;
    std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
    if (!real) {
        *error = "package folder " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info;
    if (stat(real.get(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        *error = "package folder " + path + ": not a folder";
        return false;
    }
    *absolute = real.get();
    return true;
}

}  // namespace fcfw::ctl
