// Prints what the discovery library makes of the host it runs on, for the
// end-to-end tests, which run it on simulated hosts next to the real fcfw:
//   hba_probe registry   the library and adapter tables after a load and count
//   hba_probe inventory  the records of one inventory scan
//   hba_probe inventory-recorded
//                        the same with the shell replaced by one that records
//                        every command instead of running it, then the commands
//   hba_probe lookups    per adapter, the PCI ID of its record (the walk) and
//                        the one the shell tools' lookup gives
// The first two name every library that stays loaded when it should not
// ("resident").
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "hba/adapter_inventory.h"
#include "hba/fchba_adapter.h"
#include "hba/hba_registry.h"
#include "hba/pci_lookup_shell.h"
#include "hba/vendor_library.h"
#include "paths/host_paths.h"
#include "tests/support/recording_shell.h"

namespace {

const char* StatusName(int status) {
    switch (status) {
        case Loaded: return "Loaded";
        case NotLoaded: return "NotLoaded";
        default: return "-";
    }
}

// The answers for an index past the table, an unknown name, a library row past
// the table and a library unloaded since its adapter was opened. Frees the
// registry.
void PrintHandleChecks(uint32_t count) {
    char name[kHbaNameSize];
    std::printf("check name-past-end %u\n", HBA_GetAdapterName(count, name));
    std::printf("check open-unknown 0x%x\n", HBA_OpenAdapter("no-such-adapter"));
    HbaAdapterAttributes attributes{};
    std::printf("check attributes-row-32 %u\n", HBA_GetAdapterAttributes((32u << 16) | 1u, &attributes));
    HbaHandle first = count > 0 ? HBA_OpenAdapter(HbaAdapterRow(0).name) : 0;
    if (first != 0) HBA_CloseAdapter(first);
    HBA_FreeLibrary();
    if (first != 0) std::printf("check attributes-after-free %u\n", HBA_GetAdapterAttributes(first, &attributes));
}

// Whether the library at path is still loaded in this process.
bool Resident(const char* path) {
    if (path[0] == '\0') return false;
    void* handle = dlopen(path, RTLD_LAZY | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

int PrintRegistry() {
    std::printf("load %u\n", HBA_LoadLibrary());
    uint32_t count = HBA_GetNumberOfAdapters();
    for (int row = 0; row < kHbaLibraryRows; ++row) {
        const HbaLibraryEntry& library = HbaLibraryRow(row);
        if (library.status == kNeverFilled) continue;
        std::printf("library %d [%s] [%s] %s\n", row, library.name, library.path, StatusName(library.status));
        if (library.status == NotLoaded && Resident(library.path)) std::printf("resident %s\n", library.path);
    }
    std::printf("adapters %u\n", count);
    for (uint32_t i = 0; i < count; ++i) {
        const HbaAdapterEntry& adapter = HbaAdapterRow(i);
        HbaHandle handle = HBA_OpenAdapter(adapter.name);
        std::printf("adapter %u [%s] library %d handle 0x%x\n", i, adapter.name, adapter.library_index, handle);
        if (handle != 0) HBA_CloseAdapter(handle);
    }
    PrintHandleChecks(count);
    return 0;
}

int PrintInventory() {
    AdapterInventory inventory;
    int result = inventory.Scan();
    std::printf("scan %d records %zu\n", result, inventory.Count());
    for (int row = 0; row < kHbaLibraryRows; ++row) {
        if (Resident(HbaLibraryRow(row).path)) std::printf("resident %s\n", HbaLibraryRow(row).path);
    }
    for (const char* adapter_name : {"qlogic", "Emulex", "other"}) {
        for (const char* path : VendorRowFor(adapter_name).paths)
            if (Resident(path)) std::printf("resident %s\n", path);
    }
    for (std::size_t i = 0; i < inventory.Count(); ++i) {
        const DiscoveredAdapter& r = inventory.At(i);
        std::printf("record %zu\n", i);
        std::printf("  NodeWWN [%s]\n  PortWWN [%s]\n  PciId [%s]\n  SubsystemId [%s]\n", r.NodeWWN, r.PortWWN, r.PciId,
                    r.SubsystemId);
        std::printf("  DriverVersion [%s]\n  FirmwareVersion [%s]\n  OptionROMVersion [%s]\n", r.DriverVersion,
                    r.FirmwareVersion, r.OptionROMVersion);
        std::printf("  Reserved [%s]\n  Model [%s]\n  HardwareVersion [%s]\n", r.Reserved, r.Model, r.HardwareVersion);
    }
    return 0;
}

int PrintRecordedInventory() {
    fcfw::test::RecordingShell shell;
    const int result = PrintInventory();
    std::printf("commands %zu\n", shell.Commands().size());
    for (const std::string& command : shell.Commands()) std::printf("command %s\n", command.c_str());
    return result;
}

int PrintLookups() {
    AdapterInventory inventory;
    inventory.Scan();
    for (std::size_t index = 0; index < inventory.Count(); ++index) {
        const fcfw::hba::ScannedAdapter& adapter = inventory.Scanned(index);
        const unsigned low = adapter.subsystem_ids & 0xFFFFu;
        const unsigned high = adapter.subsystem_ids >> 16;
        const std::string shell =
            adapter.pci_location
                ? fcfw::hba::ShellLookupPciId(fcfw::paths::kSysfs, adapter.pci_location->domain,
                                              adapter.pci_location->bus, adapter.pci_location->function, low, high)
                : std::string("N/A");
        std::printf("lookup %zu walk [%s] shell [%s]\n", index, inventory.At(index).PciId, shell.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "registry") == 0) return PrintRegistry();
    if (argc == 2 && std::strcmp(argv[1], "inventory") == 0) return PrintInventory();
    if (argc == 2 && std::strcmp(argv[1], "inventory-recorded") == 0) return PrintRecordedInventory();
    if (argc == 2 && std::strcmp(argv[1], "lookups") == 0) return PrintLookups();
    std::fprintf(stderr, "usage: hba_probe registry|inventory|inventory-recorded|lookups\n");
    return 2;
}
