/*
 * Lays out one PCI function in a sysfs tree. PciDeviceDir gives its place under devices, PciConfig
 * assembles the binary config image in little-endian byte order, and BuildPciDevice writes the ID
 * text files and that image, then links the function from bus/pci/devices. The image size depends
 * on has_serial: without it only the 256-byte header is filled; with it a capability chain from
 * offset 0x34 leads to an extended capability at 0x100 that holds the serial number.
 */
#include "sim/runner/pci_builder.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "sim/runner/file_util.h"

namespace fcfw::sim {

namespace {

constexpr size_t kHeaderSize = 256;
constexpr size_t kExtendedSize = 4096;
constexpr uint16_t kStatusCapabilityList = 0x10;
constexpr uint8_t kCapabilityPciExpress = 0x10;
constexpr uint16_t kExtendedCapabilitySerial = 0x0003;

// Stores v low byte first. Offsets past 0xff are only used when the 4 KiB image was allocated.
void Put16(std::string& config, size_t at, uint16_t v) {
    config[at] = char(v & 0xff);
    config[at + 1] = char(v >> 8);
}

void Put32(std::string& config, size_t at, uint32_t v) {
    Put16(config, at, uint16_t(v & 0xffff));
    Put16(config, at + 2, uint16_t(v >> 16));
}

std::string Hex(unsigned value, int digits) {
    char text[16];
    // For example, value 0x1a2b with 4 digits gives "0x1a2b" and a newline. Eight hex digits plus
    // the prefix, newline and terminator still fit in the 16 bytes.
    std::snprintf(text, sizeof text, "0x%0*x\n", digits, value);
    return text;
}

}  // namespace

// substr(0, 7) keeps domain and bus, so address 0000:3b:00.0 gives
// devices/pci0000:3b/0000:3b:00.0.
std::string PciDeviceDir(const PciDeviceSpec& d) { return "devices/pci" + d.address.substr(0, 7) + "/" + d.address; }

std::string PciConfig(const PciDeviceSpec& d) {
    std::string config(d.has_serial ? kExtendedSize : kHeaderSize, '\0');
    Put16(config, 0x00, d.vendor);
    Put16(config, 0x02, d.device);
    Put16(config, 0x04, 0x0146);  // memory, bus master, parity, SERR
    // The revision takes the low byte and the 24-bit class code the three bytes above it, filling
    // the dword at 0x08.
    Put32(config, 0x08, uint32_t(d.revision) | (d.class_code << 8));
    Put16(config, 0x2c, d.subsystem_vendor);
    Put16(config, 0x2e, d.subsystem_device);
    if (!d.has_serial) return config;
    // A PCI Express endpoint: its capability, then the serial number in the
    // extended space.
    Put16(config, 0x06, kStatusCapabilityList);
    // The capabilities pointer leads to 0x40. The next-capability byte at 0x41 stays zero, so the
    // PCI Express capability is the only one in the list.
    config[0x34] = char(0x40);
    config[0x40] = char(kCapabilityPciExpress);
    Put16(config, 0x42, 0x0002);  // version 2, endpoint
    // Extended capability header: the ID in bits 0–15, version 1 in bits 16–19, and a zero next
    // offset that ends the extended chain.
    Put32(config, 0x100, kExtendedCapabilitySerial | (1u << 16));
    uint64_t serial = 0;
    // Packs the serial bytes with the first byte most significant. With more than eight bytes, the
    // earliest ones are shifted out.
    for (uint8_t byte : d.serial) serial = (serial << 8) | byte;
    Put32(config, 0x104, uint32_t(serial));
    Put32(config, 0x108, uint32_t(serial >> 32));
    return config;
}

bool BuildPciDevice(const PciDeviceSpec& d, const std::string& sys, std::string& why) {
    std::string dir = sys + "/" + PciDeviceDir(d);
    if (!MakeDirs(dir, why) || !MakeDirs(sys + "/bus/pci/devices", why)) return false;
    const std::pair<const char*, std::string> files[] = {
        {"vendor", Hex(d.vendor, 4)},
        {"device", Hex(d.device, 4)},
        {"subsystem_vendor", Hex(d.subsystem_vendor, 4)},
        {"subsystem_device", Hex(d.subsystem_device, 4)},
        {"class", Hex(d.class_code, 6)},
        {"revision", Hex(d.revision, 2)},
        {"config", PciConfig(d)},
    };
    for (const auto& [name, content] : files)
        if (!WriteFile(dir + "/" + name, content, 0444, why)) return false;
    std::string link = sys + "/bus/pci/devices/" + d.address;
    // The target climbs three levels from sys/bus/pci/devices back to sys. An entry already there
    // is kept, so building over an existing tree does not fail.
    if (!Exists(link) && symlink(("../../../" + PciDeviceDir(d)).c_str(), link.c_str()) != 0) {
        why = "cannot link " + link;
        return false;
    }
    return true;
}

}  // namespace fcfw::sim
