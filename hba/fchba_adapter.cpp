/*
 * Reads one adapter through the HBA API: its name, attribute record and per-port attributes and
 * statistics, then, separately, its PCI identity through a vendor library. ReadAttributes holds
 * the adapter's lock, opens the adapter by name, copies the record's texts through FieldText (most
 * also through TidyText), and reads the ports on the same handle before closing it.
 * ReadPciIdentity reads name_, node_wwn_ and the PCI fields that only ReadAttributes fills in this
 * file. Both return paths release every handle they opened.
 */
#include "hba/fchba_adapter.h"

#include <cstring>
#include <memory>

#include "hba/fchba_text.h"
#include "hba/hba_registry.h"
#include "hba/vendor_library.h"

using fcfw::hba::CopyCut;
using fcfw::hba::FieldText;
using fcfw::hba::TidyText;
using fcfw::hba::WwnText;

// Each destroyed adapter calls HBA_FreeLibrary, so the registry's libraries are let go as adapters
// go.
FcHbaAdapter::~FcHbaAdapter() { HBA_FreeLibrary(); }

std::string FcHbaAdapter::NodeWwnText() const { return WwnText(node_wwn_.wwn); }

int FcHbaAdapter::ReadAttributes() {
    std::lock_guard<std::mutex> hold(lock_);
    char name[kHbaNameSize] = {};
    // Returns 1 on any failure and 0 on success; a failure before this point leaves every field as
    // it was.
    if (HBA_GetAdapterName(static_cast<uint32_t>(index_), name) != kHbaStatusOk) return 1;
    name_ = FieldText(name);

    HbaHandle handle = HBA_OpenAdapter(name_.c_str());
    if (handle == 0) return 1;
    // The records are large; keep them off the stack.
    auto attributes = std::make_unique<HbaAdapterAttributes>();
    if (HBA_GetAdapterAttributes(handle, attributes.get()) != kHbaStatusOk) {
        HBA_CloseAdapter(handle);
        return 1;
    }
    // The old ports are cleared only once a new attribute record is in hand, so a failed read
    // keeps the previous port list.
    ports_.clear();
    TakeAttributes(*attributes);
    bool ports_ok = ReadPorts(handle);
    HBA_CloseAdapter(handle);
    // The handle is closed whether or not every port was read.
    return ports_ok ? 0 : 1;
}

void FcHbaAdapter::TakeAttributes(const HbaAdapterAttributes& attributes) {
    manufacturer_ = TidyText(FieldText(attributes.Manufacturer));
    serial_number_ = TidyText(FieldText(attributes.SerialNumber));
    model_ = FieldText(attributes.Model);
    model_description_ = TidyText(FieldText(attributes.ModelDescription));
    node_wwn_ = attributes.NodeWWN;
    node_symbolic_name_ = FieldText(attributes.NodeSymbolicName);
    hardware_version_ = TidyText(FieldText(attributes.HardwareVersion));
    driver_version_ = FieldText(attributes.DriverVersion);
    option_rom_version_ = TidyText(FieldText(attributes.OptionROMVersion));
    firmware_version_ = TidyText(FieldText(attributes.FirmwareVersion));
    // This count bounds the port loop and decides TooManyPorts.
    number_of_ports_ = attributes.NumberOfPorts;
    driver_name_ = FieldText(attributes.DriverName);
    subsystem_ids_ = attributes.VendorSpecificID;
}

// A port whose attributes cannot be read is left out; one whose statistics
// cannot be read keeps zero counters. Either makes the result false.
bool FcHbaAdapter::ReadPorts(HbaHandle handle) {
    // An over-large port count reads no port at all and still counts as success.
    if (TooManyPorts()) return true;
    bool all_read = true;
    for (uint32_t p = 0; p < number_of_ports_; ++p) {
        HbaPortAttributes attributes{};
        if (HBA_GetAdapterPortAttributes(handle, p, &attributes) != kHbaStatusOk) {
            all_read = false;
            continue;
        }
        FcHbaPort port;
        // The port keeps its own index even when earlier ports were left out.
        port.TakeAttributes(attributes, static_cast<int>(p));
        HbaPortStatistics statistics{};
        if (HBA_GetPortStatistics(handle, p, &statistics) != kHbaStatusOk)
            all_read = false;
        else
            port.TakeStatistics(statistics);
        ports_.push_back(port);
    }
    return all_read;
}

void FcHbaAdapter::ReadPciIdentity() {
    // Status texts of the lookup are kept locally only.
    char text[kVendorTextSize] = {};
    char name[kVendorTextSize] = {};
    CopyCut(name, name_);
    char library_path[kHbaPathSize] = {};
    void* library = HBA_GetAdapterLibrary(static_cast<uint32_t>(index_), library_path);

    // Seeded with the current values, which are copied back at the end whether or not a vendor
    // identity was found.
    VendorIdentity identity{subsystem_ids_, pci_bus_, pci_function_, pci_domain_};
    bool unavailable = false;
    if (SelectVendorLibrary(name, library_path, library, text, &unavailable)) {
        // An unavailable library returns at once, so every identity field and has_vendor_identity_
        // stay unchanged.
        if (unavailable) return;
        HbaHandle handle = HBA_OpenAdapter(name);
        if (handle == 0) return;
        ReadVendorIdentity(node_wwn_.wwn, &identity, text, handle);
        HBA_CloseAdapter(handle);
        if (identity.found) identity_source_ = IdentitySource::kServingLibrary;
    } else {
        // The vendor's library may be one the registry has loaded and started;
        // it is let go around the direct load. The adapter table survives.
        HBA_FreeLibrary();
        if (FindVendorIdentity(node_wwn_.wwn, name, &identity, text) == 0)
            identity_source_ = IdentitySource::kDirectLoad;
        HBA_LoadLibrary();
    }
    subsystem_ids_ = identity.SubsystemIds;
    pci_bus_ = identity.PciBus;
    pci_function_ = identity.PciFunction;
    pci_domain_ = identity.PciDomain;
    has_vendor_identity_ = identity.found;
}
