// A PCI function as sysfs shows it.
#pragma once

#include <string>

#include "sim/host/host_description.h"

namespace fcfw::sim {

// The device directory below sys/devices.
std::string PciDeviceDir(const PciDeviceSpec& d);

// Writes the function's directory (IDs, class, revision and the binary
// config) under sys/devices and its link in sys/bus/pci/devices.
bool BuildPciDevice(const PciDeviceSpec& d, const std::string& sys, std::string& why);

// The config file: the 256-byte header, or with a Device Serial Number the
// 4 KiB extended space with a capability list leading to it.
std::string PciConfig(const PciDeviceSpec& d);

}  // namespace fcfw::sim
