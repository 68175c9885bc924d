/*
 * Builds the adapters a run's history keeps. ScannedAdapter takes what the scan reports of one
 * adapter, and CBaseCmp::HistoryAdapters pairs those results by index with the inventory records,
 * adding each record's node WWN, model and device id. It then attaches the firmware items of each
 * device entry to the adapter the entry points at; an entry pointing at no adapter becomes an
 * adapter of its own, after the inventory's.
 */
#include "component/history/history_adapters.h"

#include "component/adapter_text.h"
#include "component/base_component.h"
#include "component/text_convert.h"
#include "hba/fchba_adapter.h"

namespace fcfw::component::history {

HistoryAdapter ScannedAdapter(const FcHbaAdapter& adapter) {
    HistoryAdapter scanned;
    scanned.name = adapter.name();
    scanned.serial_number = adapter.SerialNumber();
    for (const FcHbaPort& port : adapter.ports()) scanned.port_wwns.push_back(port.PortWwnText());
    // When the identity source is kNone, the PCI location is not filled in.
    if (adapter.identity_source() != IdentitySource::kNone)
        scanned.pci_location = HistoryPciLocation{adapter.PciDomain(), adapter.PciBus(), adapter.PciFunction()};
    return scanned;
}

namespace {

HistoryItem ItemOf(const FirmwareItem& item) {
    return HistoryItem{NarrowBytes(item.type), NarrowBytes(item.active_version), NarrowBytes(item.version),
                       NarrowBytes(item.action)};
}

void AddItems(HistoryAdapter& adapter, const DeviceEntry& entry) {
    for (const FirmwareItem& item : entry.fw_items) adapter.items.push_back(ItemOf(item));
}

}  // namespace

}  // namespace fcfw::component::history

using fcfw::component::history::HistoryAdapter;

std::vector<HistoryAdapter> CBaseCmp::HistoryAdapters() const {
    std::vector<HistoryAdapter> adapters;
    for (std::size_t i = 0; i < inventory.Count(); ++i) {
        // scanned_adapters may be shorter than the inventory: with 3 records and 2 scans, the
        // third adapter starts empty and gets only its record's texts.
        HistoryAdapter adapter = i < scanned_adapters.size() ? scanned_adapters[i] : HistoryAdapter();
        adapter.node_wwn = fcfw::component::AdapterText(inventory.At(i).NodeWWN);
        adapter.model = fcfw::component::AdapterText(inventory.At(i).Model);
        adapter.device_id = NarrowBytes(MakeDeviceId(i));
        adapters.push_back(adapter);
    }
    for (const DeviceEntry& entry : info.devices) {
        // An entry's index must fall within the inventory's adapters: with 3 adapters, index 5
        // falls through to a new adapter, as does an entry without an index.
        if (entry.adapter && *entry.adapter < adapters.size()) {
            fcfw::component::history::AddItems(adapters[*entry.adapter], entry);
            continue;
        }
        HistoryAdapter adapter;
        adapter.device_id = NarrowBytes(entry.device_id);
        adapter.model = NarrowBytes(entry.product_id);
        fcfw::component::history::AddItems(adapter, entry);
        adapters.push_back(adapter);
    }
    return adapters;
}
