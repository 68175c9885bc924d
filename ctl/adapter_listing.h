// Every adapter the host's FC-HBA libraries report, matched by a package or
// not, read by the same scan fcfw runs, with what the scan's records leave out.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hba/discovered_adapter.h"
#include "hba/scanned_adapter.h"

namespace fcfw::ctl {

using PciLocation = fcfw::hba::PciLocation;

struct AdapterView {
    std::string name;
    std::string manufacturer;
    std::string model;
    std::string model_description;
    std::string serial_number;
    std::string hardware_version;
    std::string node_wwn;
    std::vector<std::string> port_wwns;
    std::optional<PciLocation> pci_location;  // only when the vendor identity gave one
    std::string pci_id;                       // "%.4x%.4x" vendor and device, or "N/A"
    std::string subsystem_id;                 // "%.4x%.4x" subsystem vendor and device
    std::string device_id;                    // the identity a reference file is matched against
    std::string driver_version;
    std::string firmware_version;
    std::string boot_code_version;
    std::string identity_source;  // "serving-library", "direct-load", "none"
    std::string library_name;     // the /etc/hba.conf line of the library reporting it
    std::string library_path;
};

// The view of one scanned adapter; device_id is left empty: the component
// makes it.
AdapterView ViewOf(const fcfw::hba::ScannedAdapter& scanned, const DiscoveredAdapter& record);

// Called after each adapter is read: (adapters read, adapters found).
using ScanProgress = std::function<void(std::size_t, std::size_t)>;

// The adapters in registry order. Anything printed on standard output during
// the scan goes to standard error instead.
std::vector<AdapterView> ListAdapters(const ScanProgress& progress = nullptr);

}  // namespace fcfw::ctl
