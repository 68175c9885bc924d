// What fcfw's discovery reads of this host, as the libraries and sysfs
// answered it: the raw records of every call, their failures, each adapter's
// vendor identity and the PCI functions the lookups matched. Nothing here is
// tidied: a replay must give the programs the same bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hba/fchba_types.h"

namespace fcfw::ctl::capture {

struct CapturedPort {
    bool attributes_ok = false;
    HbaPortAttributes attributes{};
    bool statistics_ok = false;
    HbaPortStatistics statistics{};
};

// How the vendor identity came out, as fcfw's own lookup made it.
enum class IdentityKind {
    kNone,            // no identity: nothing to place
    kServingLibrary,  // the serving library's vendor record gave it
    kServingFailed,   // the serving library is the vendor's, its record gave none
    kServingLacks,    // the serving library is the vendor's but lacks the record's entry point
    kDirectLoad,      // the vendor's library, loaded directly, gave it
};

struct CapturedAdapter {
    std::size_t library = 0;  // index into HostSnapshot::libraries
    bool name_ok = false;
    char name[256] = {};
    bool opened = false;
    bool attributes_ok = false;
    HbaAdapterAttributes attributes{};
    std::vector<CapturedPort> ports;
    IdentityKind identity = IdentityKind::kNone;
    uint32_t subsystem_ids = 0;
    uint8_t pci_bus = 0;
    uint8_t pci_function = 0;
    uint8_t pci_domain = 0;
    std::string direct_load_path;  // kDirectLoad: the library that answered
};

struct CapturedLibrary {
    std::string name;  // its /etc/hba.conf name
    std::string path;
    bool loaded = false;
    uint32_t version = 0;     // what its GetVersion answered, when it loaded
    std::string failure;      // why it did not load, for the reader
    bool file_loads = false;  // not loaded, but the file itself opens: registration failed
};

// A PCI function folder a lookup matched, with the files it read.
struct PciFolder {
    std::string directory;                                   // below /sys
    std::vector<std::pair<std::string, std::string>> files;  // name, bytes
};

struct HostSnapshot {
    std::optional<std::string> hba_conf;
    std::vector<CapturedLibrary> libraries;
    std::vector<CapturedAdapter> adapters;
    std::vector<PciFolder> pci_folders;
    std::vector<std::string> notes;  // what the capture could not express
    // With a package:
    std::optional<std::string> reference;       // reference.xml's bytes
    std::vector<std::string> package_programs;  // engines and kits, by name only
};

// Reads the host through the registry and the lookups fcfw uses. Starts no
// process, writes nothing. `package` is empty for no package.
HostSnapshot TakeSnapshot(const std::string& package);

}  // namespace fcfw::ctl::capture
