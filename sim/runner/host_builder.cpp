// Writes a host's folder from its description.
#include <unistd.h>

#include <cstdio>

#include "paths/host_paths.h"
#include "sim/host/placed_path.h"
#include "sim/runner/fcoe_builder.h"
#include "sim/runner/file_util.h"
#include "sim/runner/host_plan.h"
#include "sim/runner/kit_builder.h"
#include "sim/runner/pci_builder.h"

namespace fcfw::sim {

namespace {

// Creates the file's parent directories first, since host files may sit at any depth.
bool WriteHostFile(const std::string& path, const std::string& content, unsigned mode, std::string& why) {
    return MakeDirs(Dirname(path), why) && WriteFile(path, content, mode, why);
}

bool BuildEngine(const EngineSpec& e, const std::string& tools, const HostPlan& plan, std::string& why) {
    std::string config = "records " + QuoteValue(plan.records) + "\nengine " + e.name + "\n";
    config += "  exit " + std::to_string(e.exit_code) + "\n";
    if (e.signal) config += "  signal " + std::to_string(e.signal) + "\n";
    config +=
        "  stdout " + QuoteValue(e.out) + "\n  stderr " + QuoteValue(e.err) + "\n  fd3 " + QuoteValue(e.fd3) + "\n";
    return CopyFile(tools + "/sim-engine", plan.package + "/" + e.name, 0755, why) &&
           WriteFile(plan.package + "/." + e.name + ".sim", config, 0644, why);
}

// The library's fixture: the whole host description, then the lines that
// tell the library which description is its own and where to trace.
std::string Fixture(const std::string& host_text, const LibrarySpec& lib, const HostPlan& plan) {
    return host_text + "\nfixture-for " + lib.path + "\ntrace " + plan.trace + "\n";
}

}  // namespace

std::string StandinLibraryFile(const LibrarySpec& library) {
    return library.lacks.empty() ? "libfcfw-sim-hba.so" : "libfcfw-sim-hba-lacks-" + library.lacks + ".so";
}

bool BuildHost(const std::string& host_text, const HostDescription& host, const std::string& tools,
               const HostPlan& plan, std::string& why) {
    // Base folders come first so later steps can write into them; trace and records start empty,
    // truncating anything left by an earlier build.
    if (!MakeDirs(plan.package, why) || !MakeDirs(plan.root + paths::kLogDirectory, why) ||
        !MakeDirs(plan.root + "/sys/devices", why) || !MakeDirs(plan.root + "/sys/bus/pci/devices", why) ||
        !WriteFile(plan.trace, "", 0644, why) || !WriteFile(plan.records, "", 0644, why))
        return false;
    for (const FileSpec& f : host.files) {
        // An absolute path lands inside root via PlacedPath; a relative one, e.g. conf/a, lands at
        // package/conf/a.
        bool absolute = !f.path.empty() && f.path[0] == '/';
        if (!WriteHostFile(absolute ? PlacedPath(plan.root, f.path) : plan.package + "/" + f.path, f.content, f.mode,
                           why))
            return false;
    }
    for (const LibrarySpec& lib : host.libraries) {
        std::string target = PlacedPath(plan.root, lib.path);
        if (!MakeDirs(Dirname(target), why) || !CopyFile(tools + "/" + StandinLibraryFile(lib), target, 0755, why) ||
            !WriteFile(target + ".fixture", Fixture(host_text, lib, plan), 0644, why))
            return false;
    }
    for (const PciDeviceSpec& d : host.pci_devices)
        if (!BuildPciDevice(d, plan.root + "/sys", why)) return false;
    // The position in fcoe_ports is passed on, so ports are numbered 0, 1, ... in description
    // order.
    for (size_t i = 0; i < host.fcoe_ports.size(); ++i)
        if (!BuildFcoePort(host.fcoe_ports[i], unsigned(i), plan.root + "/sys", why)) return false;
    for (const SymlinkSpec& link : host.symlinks) {
        std::string at = PlacedPath(plan.root, link.path);
        if (!MakeDirs(Dirname(at), why)) return false;
        // The comma expression sets why and returns false; this message carries no errno text.
        if (symlink(link.target.c_str(), at.c_str()) != 0) return why = "cannot link " + link.path, false;
    }
    for (const EngineSpec& e : host.engines)
        if (!BuildEngine(e, tools, plan, why)) return false;
    // Kits are built after package exists, since the zip is written there.
    for (const KitSpec& kit : host.kits)
        if (!BuildEmulexKit(kit, plan, why)) return false;
    // Written last: its presence marks a complete host folder.
    return WriteFile(plan.work + "/host.host", host_text, 0644, why);
}

}  // namespace fcfw::sim
