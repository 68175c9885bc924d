/*
 * Builds a ScannedAdapter from a live FcHbaAdapter by copying its texts and port WWN texts, and
 * adds the name and path of the registry library row that the adapter's registry row points at.
 */
#include "hba/scanned_adapter.h"

#include <cstdint>

#include "hba/fchba_adapter.h"
#include "hba/fchba_text.h"
#include "hba/hba_registry.h"

namespace fcfw::hba {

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

ScannedAdapter ScanOf(const FcHbaAdapter& adapter) {
    ScannedAdapter scanned;
    scanned.name = adapter.name();
    scanned.manufacturer = adapter.Manufacturer();
    scanned.model_description = adapter.ModelDescription();
    scanned.serial_number = adapter.SerialNumber();
    for (const FcHbaPort& port : adapter.ports()) scanned.port_wwns.push_back(port.PortWwnText());
    if (adapter.identity_source() != IdentitySource::kNone)
        scanned.pci_location = PciLocation{adapter.PciDomain(), adapter.PciBus(), adapter.PciFunction()};
    scanned.subsystem_ids = adapter.SubsystemIds();
    scanned.identity_source = SourceText(adapter.identity_source());
    // The adapter's index picks its adapter-table row, whose library_index picks the library row,
    // so the registry's adapter table must still hold this adapter when the scan is taken.
    const HbaLibraryEntry& library = HbaLibraryRow(HbaAdapterRow(static_cast<uint32_t>(adapter.index())).library_index);
    scanned.library_name = FieldText(library.name);
    scanned.library_path = FieldText(library.path);
    return scanned;
}

}  // namespace fcfw::hba
