// The base behaviour of the virtual steps.
#include "component/base_component.h"

#include <cwchar>

#include <string>

#include "component/discovery_count.h"
#include "console/console_notice.h"
#include "hba/fchba_adapter.h"

bool CBaseCmp::Discover() {
    {
        // The braces end the count's scope here, so its destructor erases the count line before
        // any notice about skipped adapters is printed.
        fcfw::console::DiscoveryCount count;
        inventory.Scan([&count](std::size_t done, std::size_t total) { count.Show(done, total); });
    }
    // Every adapter the inventory set aside is named with its own port count and the
    // FcHbaAdapter::kMaxPorts limit.
    for (const AdapterInventory::Skipped& skipped : inventory.SkippedAdapters()) {
        fcfw::console::Say(fcfw::console::kTooManyPorts,
                           {fcfw::console::Quoted(skipped.name), std::to_string(skipped.ports),
                            std::to_string(FcHbaAdapter::kMaxPorts)});
    }
    // An empty inventory returns false before any report field is reset or evaluated.
    if (inventory.Count() == 0) {
        log << "WARNING! : No supported adapters found.\n";
        return false;
    }
    // The report's type comes from the first reference device; it is empty when the reference data
    // lists none.
    info.type = references.devices.empty() ? std::wstring() : references.devices.front().type;
    info.alt_name.clear();
    info.version.clear();
    info.takes_effect.clear();
    // The base EvaluateFirmware adds no entries; vendor overrides fill info.devices.
    EvaluateFirmware();
    return true;
}

std::wstring CBaseCmp::NormalizeVersion(std::wstring version) { return version; }

void CBaseCmp::EvaluateFirmware() {}

int CBaseCmp::PrepareKit() { return 0; }

int CBaseCmp::Flash() { return 0; }

// The match ignores case, so "ABCD.1234" finds "abcd.1234"; the first match wins, and -1 means
// none.
int CBaseCmp::FindReferenceDevice(const std::wstring& device_id) {
    for (std::size_t i = 0; i < references.devices.size(); ++i) {
        if (wcscasecmp(references.devices[i].device_id.c_str(), device_id.c_str()) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
