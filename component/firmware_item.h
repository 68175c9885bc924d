// One firmware item of a supported adapter, with the action an install would
// take on it.
#pragma once

#include <string>

#include "component/discovery_info.h"

struct DiscoveredAdapter;
struct ReferenceDevice;

namespace fcfw::component {

// `version` is what the package carries, `active_version` what the adapter
// has; the action follows from CompareVersions(version, active).
FirmwareItem MakeFirmwareItem(const std::wstring& type, const std::wstring& version, const std::wstring& active_version,
                              const std::wstring& duration, const std::wstring& shared);

// The entry of an adapter whose one item is its boot code, compared with the
// reference's bios version; `active_version` is the adapter's, normalised.
DeviceEntry MakeBootCodeEntry(const std::wstring& device_id, const DiscoveredAdapter& adapter,
                              const ReferenceDevice& reference, const std::wstring& active_version);

}  // namespace fcfw::component
