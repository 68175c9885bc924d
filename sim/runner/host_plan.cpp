#include <iterator>
#include <set>

#include "paths/host_paths.h"
#include "sim/runner/host_plan.h"

namespace fcfw::sim {

namespace {

// The vendor libraries a lookup may load directly: a real one must never
// leak into a simulated host.
const char* const kDirectLoadPaths[] = {
    "/usr/lib/libqlsdm.so",  "/usr/lib64/libqlsdm-x86_64.so", "/lib/cim/libqlsdm.so",
    "/usr/lib/libemsdm.so",  "/usr/lib64/libemsdm.so",        "/lib/cim/libemsdm.so",
    "/usr/lib/bfahbaapi.so", "/usr/lib64/bfahbaapi.so",       "/lib/cim/bfahbaapi.so",
};

// The PCI ID databases that give a PCI function's maker and model their
// names: libpciaccess reads /usr/share/misc/pci.ids.gz, then pci.ids (both
// architectures' Debian builds; other builds /usr/share/hwdata), libpci its
// .gz, then the plain file (built from source: /usr/share). What a real
// library reports (libhbalinux's Manufacturer and Model) follows them, so a
// host shows only the one it provides itself ("pci-ids").
const char* const kPciIdDatabases[] = {
    "/usr/share/misc/pci.ids",      "/usr/share/misc/pci.ids.gz", "/usr/share/hwdata/pci.ids",
    "/usr/share/hwdata/pci.ids.gz", "/usr/share/pci.ids",         "/usr/share/pci.ids.gz",
};

}  // namespace

HostPlan PlanHost(const HostDescription& host, const std::string& work) {
    HostPlan plan;
    plan.work = work;
    plan.root = work + "/root";
    plan.package = work + "/package";
    plan.trace = work + "/trace.log";
    plan.records = work + "/engines.log";
    plan.var_vbx_read_only = host.var_vbx_read_only;
    plan.system_bus = host.system_bus;
    plan.var_lib_fcfw_read_only = host.var_lib_fcfw_read_only;
    plan.dev_log = host.dev_log;
    plan.sysfs_padding = host.sysfs_padding;
    std::set<std::string> placed;
    for (const FileSpec& f : host.files) placed.insert(f.path);
    for (const LibrarySpec& lib : host.libraries) placed.insert(lib.path);
    for (const SymlinkSpec& link : host.symlinks) placed.insert(link.path);
    std::vector<std::string> hide = host.hidden;
    hide.push_back(fcfw::paths::kHbaConf);
    // Nothing on a host may reach the real machine's logind.
    hide.push_back(fcfw::paths::kSystemBusSocket);
    hide.insert(hide.end(), std::begin(kDirectLoadPaths), std::end(kDirectLoadPaths));
    hide.insert(hide.end(), std::begin(kPciIdDatabases), std::end(kPciIdDatabases));
    for (const std::string& path : hide)
        if (!placed.count(path)) plan.hidden.push_back(path);
    return plan;
}

}  // namespace fcfw::sim
