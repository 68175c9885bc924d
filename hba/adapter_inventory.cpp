#include "hba/adapter_inventory.h"

#include <cstdio>
#include <memory>

#include "hba/fchba_mra.h"
#include "hba/fchba_text.h"
#include "hba/hba_registry.h"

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

DiscoveredAdapter MakeRecord(const FcHbaAdapter& adapter) {
    DiscoveredAdapter record;
    CopyCut(record.NodeWWN, adapter.NodeWwnText());
    if (!adapter.ports().empty()) CopyCut(record.PortWWN, adapter.ports().front().PortWwnText());
    unsigned low = adapter.SubsystemIds() & 0xFFFFu;
    unsigned high = adapter.SubsystemIds() >> 16;
    CopyCut(record.PciId, AdapterInventory::LookupPciId(adapter.PciDomain(), adapter.PciBus(),
                                                        adapter.PciFunction(), low, high));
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
    std::size_t done = 0;
    for (const auto& adapter : adapters) {
        records_.push_back(MakeRecord(*adapter));
        if (progress) progress(++done, adapters.size());
    }
    adapters.clear();
    // Adapter objects unload the registry as they go; with no adapter at all
    // the libraries the enumeration loaded are unloaded here.
    HBA_FreeLibrary();
    return 1;
}
