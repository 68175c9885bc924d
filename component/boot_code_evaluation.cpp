/*
 * Builds one boot-code entry for each inventory adapter whose dotted identity matches a reference
 * device. Adapters without a match get no entry.
 */
#include "component/adapter_text.h"
#include "component/base_component.h"
#include "component/firmware_item.h"
#include "component/text_convert.h"

using fcfw::component::AdapterText;
using fcfw::component::MakeBootCodeEntry;

void CBaseCmp::EvaluateBootCode(EntryIdentity identity) {
    for (std::size_t i = 0; i < inventory.Count(); ++i) {
        const std::wstring id = MakeDeviceId(i);
        const int r = FindReferenceDevice(id);
        if (r == -1) continue;
        const ReferenceDevice& reference = references.devices[static_cast<std::size_t>(r)];
        const DiscoveredAdapter& adapter = inventory.At(i);
        // The version text is read only up to the field's fixed width, widened, then passed
        // through the component's NormalizeVersion.
        const std::wstring active = NormalizeVersion(MultiByteToWide(AdapterText(adapter.OptionROMVersion).c_str()));
        const std::wstring& entry_id = identity == EntryIdentity::kReferenceDevice ? reference.device_id : id;
        info.devices.push_back(MakeBootCodeEntry(entry_id, adapter, reference, active));
        // Records the inventory index, which MakeBootCodeEntry leaves at -1.
        info.devices.back().adapter = static_cast<int>(i);
    }
}
