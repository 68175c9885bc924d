// One adapter of the host as the components see it: fixed-width texts, all
// bytes zero until filled.
#pragma once

struct DiscoveredAdapter {
    char NodeWWN[256] = {};
    char PortWWN[256] = {};
    char PciId[256] = {};
    char SubsystemId[256] = {};
    char DriverVersion[512] = {};
    char FirmwareVersion[256] = {};
    char OptionROMVersion[256] = {};
    char Reserved[256] = {};
    char Model[256] = {};
    char HardwareVersion[256] = {};
};
