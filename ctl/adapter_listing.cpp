/*
 * Turns one discovery scan into AdapterView records. ListAdapters makes a detached component and
 * runs its inventory scan with standard output sent to standard error. It then pairs each scanned
 * adapter with the discovered record at the same index through ViewOf, and asks the component for
 * that index's device id. ViewOf takes the model and versions from the record and everything else
 * from the scanned object.
 */
#include "ctl/adapter_listing.h"

#include "component/adapter_text.h"
#include "component/text_convert.h"
#include "ctl/detached_component.h"
#include "ctl/stdout_guard.h"

namespace fcfw::ctl {

using fcfw::component::AdapterText;

// The versions and model are the record's, exactly what the components
// compare; the rest comes from the adapter object.
AdapterView ViewOf(const fcfw::hba::ScannedAdapter& scanned, const DiscoveredAdapter& record) {
    AdapterView view;
    view.name = scanned.name;
    view.manufacturer = scanned.manufacturer;
    view.model = AdapterText(record.Model);
    view.model_description = scanned.model_description;
    view.serial_number = scanned.serial_number;
    view.hardware_version = AdapterText(record.HardwareVersion);
    view.node_wwn = AdapterText(record.NodeWWN);
    view.port_wwns = scanned.port_wwns;
    view.pci_location = scanned.pci_location;
    view.pci_id = AdapterText(record.PciId);
    view.subsystem_id = AdapterText(record.SubsystemId);
    view.driver_version = AdapterText(record.DriverVersion);
    view.firmware_version = AdapterText(record.FirmwareVersion);
    view.boot_code_version = AdapterText(record.OptionROMVersion);
    view.identity_source = scanned.identity_source;
    view.library_name = scanned.library_name;
    view.library_path = scanned.library_path;
    return view;
}

std::vector<AdapterView> ListAdapters(const ScanProgress& progress) {
    std::vector<AdapterView> views;
    DetachedComponent<CBaseCmp> component;
    AdapterInventory& inventory = component.Inventory();
    {
        // The guard lives only for this block: output printed during Scan goes to standard error,
        // and standard output is back before the views are built.
        const StdoutToStderr guard;
        inventory.Scan(progress);
    }
    // Index i names the same adapter in Scanned, At and MakeDeviceId, so all three must follow the
    // inventory's order.
    for (std::size_t i = 0; i < inventory.Count(); ++i) {
        views.push_back(ViewOf(inventory.Scanned(i), inventory.At(i)));
        // device_id is set on the view just pushed, because ViewOf leaves it empty.
        views.back().device_id = NarrowBytes(component.MakeDeviceId(i));
    }
    return views;
}

}  // namespace fcfw::ctl
