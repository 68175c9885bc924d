#include "ctl/adapter_listing.h"

#include "component/adapter_text.h"
#include "component/text_convert.h"
#include "ctl/detached_component.h"
#include "ctl/stdout_guard.h"
#include "hba/fchba_adapter.h"
#include "hba/fchba_text.h"
#include "hba/hba_registry.h"

namespace fcfw::ctl {

using fcfw::component::AdapterText;
using fcfw::hba::FieldText;

namespace {

const char* SourceText(IdentitySource source) {
    switch (source) {
        case IdentitySource::kServingLibrary: return "serving-library";
        case IdentitySource::kDirectLoad: return "direct-load";
        case IdentitySource::kNone: break;
    }
    return "none";
}

}  // namespace

// The versions and model are the record's, exactly what the components
// compare; the rest comes from the adapter object.
AdapterView ViewOf(const FcHbaAdapter& adapter, const DiscoveredAdapter& record) {
    AdapterView view;
    view.name = adapter.name();
    view.manufacturer = adapter.Manufacturer();
    view.model = AdapterText(record.Model);
    view.model_description = adapter.ModelDescription();
    view.serial_number = adapter.SerialNumber();
    view.hardware_version = AdapterText(record.HardwareVersion);
    view.node_wwn = AdapterText(record.NodeWWN);
    for (const FcHbaPort& port : adapter.ports()) view.port_wwns.push_back(port.PortWwnText());
    if (adapter.identity_source() != IdentitySource::kNone)
        view.pci_location = PciLocation{adapter.PciDomain(), adapter.PciBus(), adapter.PciFunction()};
    view.pci_id = AdapterText(record.PciId);
    view.subsystem_id = AdapterText(record.SubsystemId);
    view.driver_version = AdapterText(record.DriverVersion);
    view.firmware_version = AdapterText(record.FirmwareVersion);
    view.boot_code_version = AdapterText(record.OptionROMVersion);
    view.identity_source = SourceText(adapter.identity_source());
    // The registry is loaded while the scan shows its adapters.
    const HbaLibraryEntry& library = HbaLibraryRow(HbaAdapterRow(static_cast<uint32_t>(adapter.index())).library_index);
    view.library_name = FieldText(library.name);
    view.library_path = FieldText(library.path);
    return view;
}

std::vector<AdapterView> ListAdapters(const ScanProgress& progress) {
    std::vector<AdapterView> views;
    DetachedComponent<CBaseCmp> component;
    {
        const StdoutToStderr guard;
        component.Inventory().Scan(progress, [&views](const FcHbaAdapter& adapter, const DiscoveredAdapter& record) {
            views.push_back(ViewOf(adapter, record));
        });
    }
    for (std::size_t i = 0; i < views.size(); ++i) views[i].device_id = NarrowBytes(component.MakeDeviceId(i));
    return views;
}

}  // namespace fcfw::ctl
