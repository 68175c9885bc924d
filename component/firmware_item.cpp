/*
 * Builds report firmware items and boot-code device entries. Each item's action comes from
 * comparing the package's version with the adapter's active one. A boot-code entry holds exactly
 * one Boot BIOS ROM item.
 */
#include "component/firmware_item.h"

#include "component/adapter_text.h"
#include "component/reference_data.h"
#include "component/text_convert.h"
#include "component/version_helpers.h"
#include "hba/discovered_adapter.h"

namespace fcfw::component {

FirmwareItem MakeFirmwareItem(const std::wstring& type, const std::wstring& version, const std::wstring& active_version,
                              const std::wstring& duration, const std::wstring& shared) {
    FirmwareItem item;
    item.type = type;
    item.version = version;
    item.active_version = active_version;
    // The argument order matters: package version first, active version second.
    item.action = ActionFor(CompareVersions(version, active_version));
    item.duration = duration;
    item.shared = shared;
    return item;
}

DeviceEntry MakeBootCodeEntry(const std::wstring& device_id, const DiscoveredAdapter& adapter,
                              const ReferenceDevice& reference, const std::wstring& active_version) {
    // busnumber, funcnumber and adapter keep their defaults, and the item's firmware_id and
    // message stay empty.
    DeviceEntry entry;
    entry.device_id = device_id;
    // The Model text is read up to the field's fixed width, then widened.
    entry.product_id = MultiByteToWide(AdapterText(adapter.Model).c_str());
    entry.fw_items.push_back(
        MakeFirmwareItem(L"Boot BIOS ROM", reference.bios, active_version, reference.duration, L"no"));
    return entry;
}

}  // namespace fcfw::component
