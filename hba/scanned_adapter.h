// What a scan saw of an adapter beyond its inventory record: the adapter
// object's own texts, its ports and the library that reports it. Taken while
// the registry is still loaded, so that the history and the read-only tools
// can use it after the adapter objects are gone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class FcHbaAdapter;
enum class IdentitySource;

namespace fcfw::hba {

// Where the vendor identity puts an adapter (it gives no device number).
struct PciLocation {
    unsigned domain = 0;
    unsigned bus = 0;
    unsigned function = 0;
};

struct ScannedAdapter {
    std::string name;
    std::string manufacturer;
    std::string model_description;
    std::string serial_number;
    std::vector<std::string> port_wwns;
    std::optional<PciLocation> pci_location;  // only when the vendor identity gave one
    std::uint32_t subsystem_ids = 0;          // the vendor identity's, as it gave them
    std::string identity_source;              // "serving-library", "direct-load", "none"
    std::string library_name;                 // the /etc/hba.conf line of the library reporting it
    std::string library_path;
};

// The view of `adapter`, while the registry that reports it is loaded.
ScannedAdapter ScanOf(const FcHbaAdapter& adapter);

}  // namespace fcfw::hba
