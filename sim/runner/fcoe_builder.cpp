/*
 * Lays out one FCoE port as directories, files and relative symbolic links under a simulated sysfs
 * root. It builds the PCI function first and then the driver and module entries, the network
 * interface, and the fc_host directory with its attribute files and, if asked, its statistics.
 * Attribute values come from tables of defaults, overridden by the host file's name/value pairs.
 * Each step stops at the first failure with why set, and anything already created stays in place.
 */
#include "sim/runner/fcoe_builder.h"

#include <unistd.h>

#include "sim/host/fcoe_fields.h"
#include "sim/runner/file_util.h"
#include "sim/runner/pci_builder.h"

namespace fcfw::sim {

namespace {

// Parent directories are made first. When Exists reports the link path present, it is left as it
// is and counts as success, so a second build over the same tree does not fail on it.
bool Link(const std::string& target, const std::string& link, std::string& why) {
    if (!MakeDirs(Dirname(link), why)) return false;
    if (Exists(link) || symlink(target.c_str(), link.c_str()) == 0) return true;
    why = "cannot link " + link;
    return false;
}

// The value the host file gave, or the default.
std::string ValueOf(const std::vector<std::pair<std::string, std::string>>& given, const SysfsFile& file) {
    // The loop does not stop at a match, so when a name is given twice the later value wins.
    std::string value = file.value;
    for (const auto& [name, text] : given)
        if (name == file.name) value = text;
    return value;
}

// The table ends at the first entry with a null name. Each file is read-only with a trailing
// newline. An empty symbolic_name gets a default, for example "fcoe v0.1 over eth0" for interface
// eth0.
bool WriteTable(const std::string& dir, const SysfsFile* table,
                const std::vector<std::pair<std::string, std::string>>& given, const std::string& interface,
                std::string& why) {
    if (!MakeDirs(dir, why)) return false;
    for (; table->name; ++table) {
        std::string value = ValueOf(given, *table);
        if (value.empty() && std::string(table->name) == "symbolic_name") value = "fcoe v0.1 over " + interface;
        if (!WriteFile(dir + "/" + table->name, value + "\n", 0444, why)) return false;
    }
    return true;
}

// The driver: a link to the bus's driver, whose module link names the
// module; the module's version file.
bool BuildDriver(const FcoePortSpec& port, const std::string& sys, const std::string& device, std::string& why) {
    const std::string driver = sys + "/bus/pci/drivers/" + port.driver;
    // The module link sits in sys/bus/pci/drivers/DRIVER, so four steps up reach sys and then
    // module/DRIVER.
    return Link("../../../../module/" + port.driver, driver + "/module", why) &&
           MakeDirs(sys + "/module/" + port.driver, why) &&
           WriteFile(sys + "/module/" + port.driver + "/version", port.driver_version + "\n", 0444, why) &&
           Link("../../../bus/pci/drivers/" + port.driver, device + "/driver", why);
}

}  // namespace

bool BuildFcoePort(const FcoePortSpec& port, unsigned position, const std::string& sys, std::string& why) {
    if (!BuildPciDevice(port.pci, sys, why)) return false;
    const std::string device_rel = PciDeviceDir(port.pci);
    const std::string device = sys + "/" + device_rel;
    if (!BuildDriver(port, sys, device, why)) return false;

    const std::string net_rel = device_rel + "/net/" + port.interface;
    const std::string net = sys + "/" + net_rel;
    // With no ifindex given, the default is position + 2, so the first port gets 2 and the second
    // gets 3; iflink is written with the same value.
    const std::string ifindex = std::to_string(port.ifindex ? port.ifindex : position + 2) + "\n";
    if (!MakeDirs(net, why) || !WriteFile(net + "/ifindex", ifindex, 0444, why) ||
        !WriteFile(net + "/iflink", ifindex, 0444, why) ||
        !Link("../../../" + port.pci.address, net + "/device", why) ||
        !Link("../../" + net_rel, sys + "/class/net/" + port.interface, why))
        return false;

    // The fc_host directory is nested under the interface's ctlr_0 directory, and a class/fc_host
    // link points back to it.
    const std::string host_rel = net_rel + "/ctlr_0/" + port.host + "/fc_host/" + port.host;
    const std::string host = sys + "/" + host_rel;
    if (!WriteTable(host, kFcHostAttributes, port.attributes, port.interface, why) ||
        !Link("../../../" + port.host, host + "/device", why) ||
        !Link("../../" + host_rel, sys + "/class/fc_host/" + port.host, why))
        return false;
    // With statistics turned off the port is complete without the statistics directory.
    return !port.statistics || WriteTable(host + "/statistics", kFcHostCounters, port.counters, port.interface, why);
}

}  // namespace fcfw::sim
