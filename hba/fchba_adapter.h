// One adapter reached through the FC-HBA registry: its tidied attributes, its
// ports and its vendor identity (PCI subsystem IDs and location).
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "hba/fchba_port.h"
#include "hba/fchba_types.h"

// Where an adapter's vendor identity came from: the FC-HBA library serving
// it, the vendor's library loaded directly, or nowhere (the identity is then
// the FC-HBA VendorSpecificID and no PCI location).
enum class IdentitySource { kNone, kServingLibrary, kDirectLoad };

class FcHbaAdapter {
public:
    // The most ports an adapter may report. Real adapters have a handful; a
    // library reporting more (0xFFFFFFFF) would have discovery ask for each
    // one: its ports are not read, and the inventory leaves the adapter out.
    static constexpr uint32_t kMaxPorts = 256;

    FcHbaAdapter() = default;
    // Unloads every FC-HBA library of the registry: destroy adapters only
    // once the enumeration is over.
    virtual ~FcHbaAdapter();
    FcHbaAdapter(const FcHbaAdapter&) = delete;
    FcHbaAdapter& operator=(const FcHbaAdapter&) = delete;

    void set_index(int index) { index_ = index; }

    // Name, attributes, ports and port statistics through the registry.
    // 0 on success, 1 when anything failed (what was read is kept).
    int ReadAttributes();
    // The vendor identity lookup; failures leave the identity as it was.
    void ReadPciIdentity();

    int index() const { return index_; }
    const std::vector<FcHbaPort>& ports() const { return ports_; }
    const std::string& name() const { return name_; }
    const std::string& Manufacturer() const { return manufacturer_; }
    const std::string& SerialNumber() const { return serial_number_; }
    const std::string& Model() const { return model_; }
    const std::string& ModelDescription() const { return model_description_; }
    const HbaWwn& NodeWWN() const { return node_wwn_; }
    const std::string& NodeSymbolicName() const { return node_symbolic_name_; }
    const std::string& HardwareVersion() const { return hardware_version_; }
    const std::string& DriverVersion() const { return driver_version_; }
    const std::string& OptionROMVersion() const { return option_rom_version_; }
    const std::string& FirmwareVersion() const { return firmware_version_; }
    uint32_t NumberOfPorts() const { return number_of_ports_; }
    bool TooManyPorts() const { return number_of_ports_ > kMaxPorts; }
    const std::string& DriverName() const { return driver_name_; }
    uint32_t SubsystemIds() const { return subsystem_ids_; }
    uint8_t PciBus() const { return pci_bus_; }
    uint8_t PciFunction() const { return pci_function_; }
    uint8_t PciDomain() const { return pci_domain_; }
    // Whether the vendor identity lookup found this adapter; without it the
    // PCI location is unknown (all zero) and SubsystemIds is VendorSpecificID.
    bool HasVendorIdentity() const { return has_vendor_identity_; }
    IdentitySource identity_source() const { return identity_source_; }
    std::string NodeWwnText() const;

private:
    void TakeAttributes(const HbaAdapterAttributes& attributes);
    bool ReadPorts(HbaHandle handle);

    int index_ = 0;
    std::vector<FcHbaPort> ports_;
    std::string name_ = "Undefined";
    std::string manufacturer_ = "Undefined";
    std::string serial_number_ = "Undefined";
    std::string model_ = "Undefined";
    std::string model_description_ = "Undefined";
    HbaWwn node_wwn_{};
    std::string node_symbolic_name_ = "Undefined";
    std::string hardware_version_ = "Undefined";
    std::string driver_version_ = "Undefined";
    std::string option_rom_version_ = "Undefined";
    std::string firmware_version_ = "Undefined";
    uint32_t number_of_ports_ = 0;
    std::string driver_name_ = "Undefined";
    uint32_t subsystem_ids_ = 0;
    uint8_t pci_bus_ = 0;
    uint8_t pci_function_ = 0;
    uint8_t pci_domain_ = 0;
    bool has_vendor_identity_ = false;
    IdentitySource identity_source_ = IdentitySource::kNone;
    std::mutex lock_;
};
