#include "ctl/capture/host_snapshot.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "ctl/package_contents.h"
#include "hba/fchba_adapter.h"
#include "hba/fchba_mra.h"
#include "hba/hba_registry.h"
#include "hba/loaded_library.h"
#include "hba/pci_lookup.h"
#include "hba/sysfs_index.h"
#include "hba/vendor_library.h"
#include "paths/host_paths.h"

namespace fcfw::ctl::capture {

namespace {

// A small file read whole; nullopt when it cannot be opened or read.
std::optional<std::string> ReadSmallFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    char piece[4096];
    ssize_t got = 0;
    while ((got = read(fd, piece, sizeof piece)) > 0) {
        bytes.append(piece, static_cast<std::size_t>(got));
        if (bytes.size() > (16u << 20)) break;
    }
    close(fd);
    if (got < 0) return std::nullopt;
    return bytes;
}

// The libraries of the registry's table, as it loaded them.
void TakeLibraries(HostSnapshot* host) {
    for (int row = 0; row < kHbaLibraryRows; ++row) {
        const HbaLibraryEntry& entry = HbaLibraryRow(row);
        if (entry.status == kNeverFilled) continue;
        CapturedLibrary library;
        library.name = std::string(entry.name, strnlen(entry.name, sizeof entry.name));
        library.path = std::string(entry.path, strnlen(entry.path, sizeof entry.path));
        library.loaded = entry.status == Loaded;
        if (library.loaded && entry.entry_points.GetVersionHandler)
            library.version = entry.entry_points.GetVersionHandler();
        if (!library.loaded) {
            // The registry keeps no reason: the file is opened once more to
            // tell a missing or broken file from a failed registration.
            fcfw::hba::LoadedLibrary file(fcfw::hba::LoadedLibrary::Open(library.path.c_str()));
            library.file_loads = static_cast<bool>(file);
            if (!file) {
                const char* why = dlerror();
                library.failure = why ? why : "it did not load";
            } else {
                library.failure = "it loaded but did not register";
            }
        }
        host->libraries.push_back(library);
    }
}

void TakePorts(HbaHandle handle, CapturedAdapter* adapter) {
    const uint32_t count = adapter->attributes.NumberOfPorts;
    if (count > FcHbaAdapter::kMaxPorts) return;  // fcfw reads none of them either
    for (uint32_t p = 0; p < count; ++p) {
        CapturedPort port;
        port.attributes_ok = HBA_GetAdapterPortAttributes(handle, p, &port.attributes) == kHbaStatusOk;
        port.statistics_ok = HBA_GetPortStatistics(handle, p, &port.statistics) == kHbaStatusOk;
        adapter->ports.push_back(port);
    }
}

// Every adapter of the registry's table with the raw records of each call.
void TakeAdapters(HostSnapshot* host) {
    const uint32_t count = HBA_GetNumberOfAdapters();
    for (uint32_t i = 0; i < count; ++i) {
        auto adapter = std::make_unique<CapturedAdapter>();
        adapter->library = static_cast<std::size_t>(HbaAdapterRow(i).library_index);
        adapter->name_ok = HBA_GetAdapterName(i, adapter->name) == kHbaStatusOk;
        if (adapter->name_ok) {
            const HbaHandle handle = HBA_OpenAdapter(adapter->name);
            adapter->opened = handle != 0;
            if (adapter->opened) {
                adapter->attributes_ok = HBA_GetAdapterAttributes(handle, &adapter->attributes) == kHbaStatusOk;
                if (adapter->attributes_ok) TakePorts(handle, adapter.get());
                HBA_CloseAdapter(handle);
            }
        }
        host->adapters.push_back(*adapter);
    }
}

// The library rows' indexes are the registry's rows; the snapshot keeps
// only the filled ones, in order.
void MapLibraryRows(HostSnapshot* host) {
    std::vector<int> rows;
    for (int row = 0; row < kHbaLibraryRows; ++row)
        if (HbaLibraryRow(row).status != kNeverFilled) rows.push_back(row);
    for (CapturedAdapter& adapter : host->adapters) {
        const auto at = std::find(rows.begin(), rows.end(), static_cast<int>(adapter.library));
        adapter.library = static_cast<std::size_t>(at - rows.begin());
    }
}

// The first direct-load path of the adapter's vendor that opens, as the
// vendor lookup takes it.
std::string DirectLoadPath(const char* adapter_name) {
    for (const char* path : VendorRowFor(adapter_name).paths) {
        fcfw::hba::LoadedLibrary library(fcfw::hba::LoadedLibrary::Open(path));
        if (library) return path;
    }
    return std::string();
}

void TakeIdentity(const FcHbaAdapter& seen, CapturedAdapter* adapter) {
    adapter->subsystem_ids = seen.SubsystemIds();
    adapter->pci_bus = seen.PciBus();
    adapter->pci_function = seen.PciFunction();
    adapter->pci_domain = seen.PciDomain();
    switch (seen.identity_source()) {
        case IdentitySource::kServingLibrary: adapter->identity = IdentityKind::kServingLibrary; return;
        case IdentitySource::kDirectLoad:
            adapter->identity = IdentityKind::kDirectLoad;
            adapter->direct_load_path = DirectLoadPath(adapter->name);
            return;
        case IdentitySource::kNone: break;
    }
    adapter->identity = IdentityKind::kNone;
}

void TakePciFolder(const std::string& directory, HostSnapshot* host) {
    for (const PciFolder& known : host->pci_folders)
        if (known.directory == directory) return;
    // A host file names a path as one word of printable characters.
    for (const unsigned char c : directory) {
        if (c <= ' ' || c >= 0x7F) {
            host->notes.push_back("A matched PCI folder whose name the host format cannot hold is left out.");
            return;
        }
    }
    PciFolder folder{directory, {}};
    for (const char* name : {"vendor", "device", "subsystem_vendor", "subsystem_device", "class", "revision"}) {
        if (auto bytes = ReadSmallFile(directory + "/" + name)) folder.files.emplace_back(name, *bytes);
    }
    host->pci_folders.push_back(folder);
}

// The vendor identities and PCI lookups, through the adapter objects fcfw's
// scan uses, made in the registry's order (index i is adapter i). The
// registry they loaded stays loaded while they live, so the raw records are
// read in the same session.
void TakeRegistry(HostSnapshot* host) {
    std::vector<std::unique_ptr<FcHbaAdapter>> seen;
    {
        FcHbaMRA mra;
        int status = 0;
        for (auto adapter = mra.GetFirstAdapter(&status); adapter; adapter = mra.GetNextAdapter(*seen.back(), &status))
            seen.push_back(std::move(adapter));
    }
    TakeLibraries(host);
    TakeAdapters(host);
    MapLibraryRows(host);
    fcfw::hba::SysfsIndex sysfs;
    for (const auto& adapter : seen) {
        const auto i = static_cast<std::size_t>(adapter->index());
        if (i >= host->adapters.size()) continue;
        TakeIdentity(*adapter, &host->adapters[i]);
        if (!adapter->HasVendorIdentity() || adapter->TooManyPorts()) continue;
        std::string directory;
        const unsigned ids = adapter->SubsystemIds();
        LookupPciId(sysfs, adapter->PciDomain(), adapter->PciBus(), adapter->PciFunction(), ids & 0xFFFFu, ids >> 16,
                    &directory);
        if (!directory.empty()) TakePciFolder(directory, host);
    }
    // The serving library of an adapter without an identity may be its
    // vendor's: whether it is, and whether it has the record's entry point,
    // is asked once more.
    for (const auto& adapter : seen) {
        const auto i = static_cast<std::size_t>(adapter->index());
        if (i >= host->adapters.size() || adapter->HasVendorIdentity()) continue;
        char path[kHbaPathSize] = {};
        char text[kVendorTextSize] = {};
        bool unavailable = false;
        void* library = HBA_GetAdapterLibrary(static_cast<uint32_t>(i), path);
        if (SelectVendorLibrary(host->adapters[i].name, path, library, text, &unavailable))
            host->adapters[i].identity = unavailable ? IdentityKind::kServingLacks : IdentityKind::kServingFailed;
    }
    // The adapter objects unload the registry as they go; with none, it is
    // unloaded here.
    seen.clear();
    HBA_FreeLibrary();
}

void TakePackage(const std::string& package, HostSnapshot* host) {
    host->reference = ReadSmallFile(package + "/" + paths::kReferenceFile);
    for (const VendorProgram& program : VendorPrograms()) {
        struct stat info;
        if (program.engine && lstat((package + "/" + program.engine).c_str(), &info) == 0)
            host->package_programs.push_back(program.engine);
    }
    for (const std::string& kit : EmulexKits(package)) host->package_programs.push_back(kit);
}

}  // namespace

HostSnapshot TakeSnapshot(const std::string& package) {
    HostSnapshot host;
    host.hba_conf = ReadSmallFile(paths::kHbaConf);
    TakeRegistry(&host);
    if (!package.empty()) TakePackage(package, &host);
    return host;
}

}  // namespace fcfw::ctl::capture
