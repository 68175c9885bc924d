// The report of one run: the supported adapters found and, per firmware item,
// what an install would do.
#pragma once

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
    // The adapter's place in the run's inventory; -1 when the entry was not
    // made from the inventory (the Emulex kit's adapters).
    int adapter = -1;
};

struct DiscoveryInfo {
    std::wstring type;
    std::wstring alt_name;
    std::wstring version;
    std::wstring takes_effect;
    std::vector<DeviceEntry> devices;
};
