// The parsed form of a host description (a ".host" file): adapters, the
// stand-in libraries that serve them, sysfs PCI devices and FCoE ports, files
// and symbolic links placed on the host, flash engines and the Emulex kit. The same parser serves the runner
// (which builds the host) and the stand-in library (which reads its fixture).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "hba/fchba_types.h"

namespace fcfw::sim {

struct PortSpec {
    HbaPortAttributes attributes{};
    bool node_wwn_set = false;  // otherwise the adapter's NodeWWN
    HbaPortStatistics statistics{};
    std::vector<std::string> unterminated;  // text fields filled to the last byte
};

struct AdapterSpec {
    std::string id;    // the name the host file uses for the adapter
    std::string name;  // FC-HBA adapter name; the id unless "name" is given
    HbaAdapterAttributes attributes{};
    bool ports_count_set = false;  // NumberOfPorts given explicitly
    uint32_t subsystem_ids = 0;
    uint8_t pci_bus = 0;
    uint8_t pci_function = 0;
    uint8_t pci_domain = 0;
    bool vbxfc_wwn_set = false;  // the vendor record reports another NodeWWN
    HbaWwn vbxfc_wwn{};
    std::vector<PortSpec> ports;
    std::vector<std::string> unterminated;
};

// "fail WHAT [ADAPTER [PORT]]": an empty adapter means every adapter, a port
// of -1 every port.
struct FailureSpec {
    std::string what;
    std::string adapter;
    int port = -1;
};

struct LibrarySpec {
    std::string path;
    std::vector<std::string> serves;  // adapter ids, in the library's order
    std::vector<FailureSpec> failures;
    std::string lacks;                    // exported symbol left out ("" = none)
    std::vector<std::string> null_slots;  // entry-point slots left null
    uint32_t handle_base = 1;
    uint32_t version = 1;
};

struct PciDeviceSpec {
    std::string address;  // dddd:bb:dd.f
    uint16_t vendor = 0;
    uint16_t device = 0;
    uint16_t subsystem_vendor = 0;
    uint16_t subsystem_device = 0;
    uint32_t class_code = 0x0c0400;  // Fibre Channel controller
    uint8_t revision = 0;
    // A Device Serial Number: config is then 4 KiB with a capability list
    // holding it; otherwise the 256-byte header without capabilities.
    bool has_serial = false;
    uint8_t serial[8] = {};
};

// An FCoE port over a network interface, as a software FCoE stack shows it in
// sysfs: the fc_host entry, the interface with its device link, the PCI
// function and its driver module.
struct FcoePortSpec {
    std::string host;       // fc_host name, "host3"
    std::string interface;  // network interface, "eth2"
    PciDeviceSpec pci;
    bool pci_set = false;
    std::string driver = "sim-nic";
    std::string driver_version = "1.0";
    unsigned ifindex = 0;  // 0: chosen from the port's position
    bool statistics = true;
    std::vector<std::pair<std::string, std::string>> attributes;  // fc_host file, content
    std::vector<std::pair<std::string, std::string>> counters;    // statistics file, content
};

struct SymlinkSpec {
    std::string path;  // absolute
    std::string target;
};

struct FileSpec {
    std::string path;  // absolute, or relative to the package directory
    std::string content;
    unsigned mode = 0644;
};

struct EngineSpec {
    std::string name;
    int exit_code = 0;
    int signal = 0;  // non-zero: the engine dies by this signal
    std::string out, err, fd3;
};

struct KitSpec {
    std::string version;
    std::string query;  // printed for "/q"
    int exit_query = 0;
    int exit_update = 0;
    int exit_force = 0;
};

// Where a host's own PCI ID database ("pci-ids") is shown: the file
// libpciaccess reads on Debian (after pci.ids.gz, which a host never shows
// unless it places one). The machine's databases are always hidden.
inline constexpr char kPciIdsFile[] = "/usr/share/misc/pci.ids";

struct HostDescription {
    std::string name;
    std::vector<AdapterSpec> adapters;
    std::vector<LibrarySpec> libraries;
    std::vector<PciDeviceSpec> pci_devices;
    std::vector<FcoePortSpec> fcoe_ports;
    std::vector<FileSpec> files;
    std::vector<SymlinkSpec> symlinks;
    std::vector<std::string> hidden;  // real paths the host must not show
    std::vector<EngineSpec> engines;
    std::vector<KitSpec> kits;
    bool var_vbx_read_only = false;
    bool var_lib_fcfw_read_only = false;
    // A socket on the real machine shown as the host's /dev/log; without it
    // the host has none.
    std::string dev_log;
    // A socket on the real machine shown as the host's system bus; without
    // it the host has no system bus.
    std::string system_bus;
    // "server": the runner pads /sys with a two-socket server's tree (other
    // PCI functions, CPUs, memory blocks, ...) around the host's own entries.
    std::string sysfs_padding;
    // Fixture-only directives written by the runner.
    std::string fixture_for;
    std::string trace_path;
    std::string records_path;

    const AdapterSpec* FindAdapter(const std::string& id) const;
    const LibrarySpec* FindLibrary(const std::string& path) const;
};

// Parses a host description. On error returns false and sets error to
// "line N: what is wrong".
bool ParseHost(const std::string& text, HostDescription& host, std::string& error);

// Value syntax shared with the engine configuration: a value in double quotes
// takes C escapes (\t \r \n \\ \" \xHH); otherwise it is the text as written.
std::string QuoteValue(const std::string& value);
bool UnquoteValue(const std::string& text, std::string& value);

}  // namespace fcfw::sim
