#include "hba/adapter_inventory.h"

#include <cstdio>
#include <memory>

#include "hba/fchba_mra.h"
#include "hba/fchba_text.h"
#include "hba/hba_registry.h"
#include "hba/pci_lookup.h"

using fcfw::hba::CopyCut;

namespace {

std::vector<std::unique_ptr<FcHbaAdapter>> EnumerateAdapters(FcHbaMRA& mra) {
    std::vector<std::unique_ptr<FcHbaAdapter>> adapters;
    int status = 0;
    for (auto adapter = mra.GetFirstAdapter(&status); adapter;
         adapter = mra.GetNextAdapter(*adapters.back(), &status)) {
        // Straight to standard output, so also in a silent run.
        if (status != 0) std::fputs("MRA get returned failed status!\n", stdout);
        adapters.push_back(std::move(adapter));
    }
    return adapters;
}

DiscoveredAdapter MakeRecord(const FcHbaAdapter& adapter, fcfw::hba::SysfsIndex& sysfs) {
    DiscoveredAdapter record;
    CopyCut(record.NodeWWN, adapter.NodeWwnText());
    if (!adapter.ports().empty()) CopyCut(record.PortWWN, adapter.ports().front().PortWwnText());
    unsigned low = adapter.SubsystemIds() & 0xFFFFu;
    unsigned high = adapter.SubsystemIds() >> 16;
    // Without a vendor identity there is no location to search: a lookup at
    // 0000:00:xx.0 would take whatever device sits there (often the host
    // bridge) for the adapter.
    CopyCut(record.PciId, adapter.HasVendorIdentity() ? LookupPciId(sysfs, adapter.PciDomain(), adapter.PciBus(),
                                                                    adapter.PciFunction(), low, high)
                                                      : std::string("N/A"));
    std::snprintf(record.SubsystemId, sizeof record.SubsystemId, "%.4x%.4x", low, high);
    CopyCut(record.DriverVersion, adapter.DriverVersion());
    CopyCut(record.FirmwareVersion, adapter.FirmwareVersion());
    CopyCut(record.OptionROMVersion, adapter.OptionROMVersion());
    CopyCut(record.Model, adapter.Model());
    CopyCut(record.HardwareVersion, adapter.HardwareVersion());
    return record;
}

}  // namespace

int AdapterInventory::Scan(const Progress& progress) {
    std::vector<std::unique_ptr<FcHbaAdapter>> adapters;
    {
        FcHbaMRA mra;
        adapters = EnumerateAdapters(mra);
    }
    // One walk of /sys serves every adapter's lookup, made when the first needs it.
    fcfw::hba::SysfsIndex sysfs;
    std::size_t done = 0;
    for (const auto& adapter : adapters) {
        if (adapter->TooManyPorts()) {
            skipped_.push_back({adapter->name(), adapter->NumberOfPorts()});
            if (progress) progress(++done, adapters.size());
            continue;
        }
        records_.push_back(MakeRecord(*adapter, sysfs));
        scanned_.push_back(fcfw::hba::ScanOf(*adapter));
        if (progress) progress(++done, adapters.size());
    }
    adapters.clear();
    // Adapter objects unload the registry as they go; with no adapter at all
    // the libraries the enumeration loaded are unloaded here.
    HBA_FreeLibrary();
    return 1;
}
