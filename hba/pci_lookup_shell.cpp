/*
 * Finds an adapter's PCI vendor and device IDs by running shell pipelines through CommandStream.
 * ShellLookupPciId asks FindDeviceDirectory for the first sysfs directory, in find's order, that
 * matches the PCI location through grep, holds the subsystem_device, vendor and device files, and
 * whose two subsystem files name the IDs. It then reads that directory's vendor and device files
 * and formats them, and each directory goes through ShellQuoted before it enters a command.
 */
#include "hba/pci_lookup_shell.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "paths/host_paths.h"
#include "shell/command_stream.h"
#include "shell/quote.h"

namespace {

using fcfw::shell::CommandStream;
using fcfw::shell::ShellQuoted;

bool Exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// The device directory of a find output line: the line cut at its last "/".
bool DeviceDirectory(const std::string& line, std::string* directory) {
    // For example "/a/0000:00:01.0/subsystem_vendor" gives "/a/0000:00:01.0"; the caller skips a
    // line with no slash.
    std::size_t slash = line.rfind('/');
    if (slash == std::string::npos) return false;
    *directory = line.substr(0, slash);
    return true;
}

// Both subsystem files name one of the two IDs.
bool SubsystemMatches(const std::string& directory, unsigned first, unsigned second) {
    std::string d = ShellQuoted(directory);
    char ids[16];
    std::snprintf(ids, sizeof ids, "%.4x|%.4x", first, second);
    CommandStream count("cat " + d + "/subsystem_vendor " + d + "/subsystem_device | grep -i -E '" + ids + "' | wc -l");
    std::string line;
    if (!count.ReadLine(&line)) return false;
    // wc -l counts the matching lines of both files together: first 0x1234 and second 0xab give
    // the pattern "1234|00ab", and a count other than 2, or no output at all, is no match.
    return std::atoi(line.c_str()) == 2;
}

std::string FindDeviceDirectory(const std::string& root, unsigned domain, unsigned bus, unsigned function,
                                unsigned first, unsigned second) {
    char pattern[64];
    // The pattern carries its own single quotes: domain 1, bus 2 and function 3 give
    // '0001:02:\(\w\)*\.3'.
    std::snprintf(pattern, sizeof pattern, "'%.4x:%.2x:\\(\\w\\)*\\.%x'", domain, bus, function);
    // The host's root is written as it always was; another (a test's) is quoted.
    const std::string where = root == fcfw::paths::kSysfs ? root : ShellQuoted(root);
    CommandStream find("find " + where + " -name subsystem_vendor | grep -i -e " + pattern);
    std::string line;
    std::string directory;
    while (find.ReadLine(&line)) {
        if (line.empty() || !DeviceDirectory(line, &directory)) continue;
        if (!Exists(directory + "/subsystem_device") || !Exists(directory + "/vendor") ||
            !Exists(directory + "/device"))
            continue;
        if (SubsystemMatches(directory, first, second)) return directory;
    }
    return std::string();
}

bool ReadHexLine(CommandStream& stream, unsigned long* value) {
    std::string line;
    if (!stream.ReadLine(&line)) return false;
    *value = std::strtoul(line.c_str(), nullptr, 16);
    return true;
}

}  // namespace

namespace fcfw::hba {

std::string ShellLookupPciId(const std::string& root, unsigned domain, unsigned bus, unsigned function, unsigned first,
                             unsigned second) {
    std::string directory = FindDeviceDirectory(root, domain, bus, function, first, second);
    if (directory.empty()) return "N/A";
    std::string d = ShellQuoted(directory);
    CommandStream ids("cat " + d + "/vendor " + d + "/device");
    unsigned long vendor = 0;
    unsigned long device = 0;
    if (!ReadHexLine(ids, &vendor) || !ReadHexLine(ids, &device)) return "N/A";
    char text[48];
    // %.4lx pads to at least four digits and never cuts: vendor 0x1234 and device 0xab give
    // "123400ab".
    std::snprintf(text, sizeof text, "%.4lx%.4lx", vendor, device);
    return text;
}

}  // namespace fcfw::hba
