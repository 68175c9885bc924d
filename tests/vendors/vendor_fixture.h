// Support for the vendor components' unit tests: components whose working
// members the test can reach, adapter records and reference devices, and a
// stand-in for the shell that records the commands instead of running them.
//
// The tests build components, and a component writes /var/vbx/Component.log:
// the test program runs itself inside an empty simulated host, and the
// fixture (ComponentTest) refuses to start anywhere else.
#pragma once

#include <string>
#include <vector>

#include "component/base_component.h"
#include "tests/support/component_fixture.h"
#include "tests/support/recording_shell.h"
#include "tests/support/run_texts.h"

namespace fcfw::test {

template <class Component>
class Exposed : public Component {
public:
    void SetSilent(bool on) {
        this->silent = on;
        this->log.SetQuiet(on);
    }
    void SetForce(bool on) { this->force = on; }
    AdapterInventory& Inventory() { return this->inventory; }
    std::vector<ReferenceDevice>& References() { return this->references.devices; }
    const std::vector<DeviceEntry>& Devices() const { return this->info.devices; }
};

// An adapter record with the fields the components read.
DiscoveredAdapter Adapter(const std::string& pci_id, const std::string& subsystem_id, const std::string& model = "",
                          const std::string& option_rom = "");

// A reference device; the fields not named stay empty.
ReferenceDevice Reference(const std::wstring& device_id, const std::wstring& bios = L"",
                          const std::wstring& firmware = L"", const std::wstring& model = L"",
                          const std::wstring& duration = L"");

}  // namespace fcfw::test
