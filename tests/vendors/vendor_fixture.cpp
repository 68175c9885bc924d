/*
 * Builds the adapter records and reference devices that the vendor tests feed to components.
 * Adapter texts are copied into the record's fixed character arrays, and reference fields are
 * assigned as given.
 */
#include "tests/vendors/vendor_fixture.h"

#include <algorithm>
#include <cstring>

namespace fcfw::test {

namespace {

// Zeroes the whole array, then copies at most N-1 bytes, so the last byte always stays zero.
// Longer text is cut: 12 characters into a char[9] keep only the first 8.
template <std::size_t N>
void Fill(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

}  // namespace

DiscoveredAdapter Adapter(const std::string& pci_id, const std::string& subsystem_id, const std::string& model,
                          const std::string& option_rom) {
    DiscoveredAdapter adapter;
    Fill(adapter.PciId, pci_id);
    Fill(adapter.SubsystemId, subsystem_id);
    Fill(adapter.Model, model);
    Fill(adapter.OptionROMVersion, option_rom);
    return adapter;
}

ReferenceDevice Reference(const std::wstring& device_id, const std::wstring& bios, const std::wstring& firmware,
                          const std::wstring& model, const std::wstring& duration) {
    ReferenceDevice device;
    device.device_id = device_id;
    device.bios = bios;
    device.firmware = firmware;
    device.model = model;
    device.duration = duration;
    return device;
}

}  // namespace fcfw::test
