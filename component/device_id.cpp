// The adapter identity text that is looked up in the reference file: the PCI
// vendor and device IDs followed by the subsystem IDs, dotted in groups of four.
#include <strings.h>

#include <string>

#include "component/adapter_text.h"
#include "component/base_component.h"
#include "component/text_convert.h"

using fcfw::component::AdapterText;

std::wstring CBaseCmp::MakeDeviceId(std::size_t adapter_index) const {
    const DiscoveredAdapter& adapter = inventory.At(adapter_index);
    const std::string pci_id = AdapterText(adapter.PciId);
    const std::string subsystem_id = AdapterText(adapter.SubsystemId);
    std::string id;
    if (strcasecmp(pci_id.c_str(), "N/A") != 0) id = pci_id;
    if (strcasecmp(subsystem_id.c_str(), "N/A") != 0) id += subsystem_id;
    for (std::size_t pos = 4; pos < id.size(); pos += 5) id.insert(pos, 1, '.');
    return WidenBytes(id);
}
