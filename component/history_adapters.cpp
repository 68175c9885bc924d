// The adapters of a run as the history keeps them: what the scan saw of
// each, its record's texts, and the items discovery compared.
#include "component/adapter_text.h"
#include "component/base_component.h"
#include "component/text_convert.h"

namespace {

using fcfw::history::HistoryAdapter;
using fcfw::history::HistoryItem;
using fcfw::history::HistoryPciLocation;

// Name, serial number and port WWNs are copied as they are; a scan without a PCI location leaves
// the adapter's unset.
HistoryAdapter FromScan(const fcfw::hba::ScannedAdapter& scanned) {
    HistoryAdapter adapter;
    adapter.name = scanned.name;
    adapter.serial_number = scanned.serial_number;
    adapter.port_wwns = scanned.port_wwns;
    if (scanned.pci_location) {
        const fcfw::hba::PciLocation& at = *scanned.pci_location;
        adapter.pci_location = HistoryPciLocation{at.domain, at.bus, at.function};
    }
    return adapter;
}

// The four texts are narrowed in HistoryItem's field order: type, active version, version, action.
HistoryItem ItemOf(const FirmwareItem& item) {
    return HistoryItem{NarrowBytes(item.type), NarrowBytes(item.active_version), NarrowBytes(item.version),
                       NarrowBytes(item.action)};
}

void AddItems(HistoryAdapter& adapter, const DeviceEntry& entry) {
    for (const FirmwareItem& item : entry.fw_items) adapter.items.push_back(ItemOf(item));
}

}  // namespace

std::vector<HistoryAdapter> CBaseCmp::HistoryAdapters() const {
    std::vector<HistoryAdapter> adapters;
    for (std::size_t i = 0; i < inventory.Count(); ++i) {
        // The scan and the record share index i, so the scan's fields come first and the record's
        // texts are added on top.
        HistoryAdapter adapter = FromScan(inventory.Scanned(i));
        adapter.node_wwn = fcfw::component::AdapterText(inventory.At(i).NodeWWN);
        adapter.model = fcfw::component::AdapterText(inventory.At(i).Model);
        adapter.device_id = NarrowBytes(MakeDeviceId(i));
        adapters.push_back(adapter);
    }
    for (const DeviceEntry& entry : info.devices) {
        // With 2 records, an entry pointing at adapter 1 adds its items there; one pointing at
        // adapter 4, or at none, is appended as a new adapter, with its product id as the model.
        if (entry.adapter && *entry.adapter < adapters.size()) {
            AddItems(adapters[*entry.adapter], entry);
            continue;
        }
        HistoryAdapter adapter;
        adapter.device_id = NarrowBytes(entry.device_id);
        adapter.model = NarrowBytes(entry.product_id);
        AddItems(adapter, entry);
        adapters.push_back(adapter);
    }
    return adapters;
}
