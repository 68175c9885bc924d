// The report of one run: the supported adapters found and, per firmware item,
// what an install would do.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct FirmwareItem {
    std::wstring type;
    std::wstring firmware_id;
    std::wstring version;
    std::wstring active_version;
    std::wstring action;
    std::wstring duration;
    std::wstring message;
    std::wstring shared;
};

struct DeviceEntry {
    std::wstring device_id;
    std::wstring product_id;
    std::wstring busnumber;
    std::wstring funcnumber;
    std::vector<FirmwareItem> fw_items;
    // The inventory position of the adapter the entry covers; none when the
    // entry comes from elsewhere (the Emulex kit's query names no adapter).
    std::optional<std::size_t> adapter;
};

struct DiscoveryInfo {
    std::wstring type;
    std::wstring alt_name;
    std::wstring version;
    std::wstring takes_effect;
    std::vector<DeviceEntry> devices;
};
