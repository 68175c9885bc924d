// Prints every FC-HBA record the registry reads from the host's libraries:
// per adapter its name, the adapter attributes, and per port the port
// attributes and statistics, one "Field value" line each. The end-to-end
// tests run it on simulated hosts served by a real vendor library, so that
// every field shows whether the registry's records line up with that
// library's.
#include <cinttypes>
#include <cstdio>
#include <string>

#include "hba/fchba_text.h"
#include "hba/hba_registry.h"

using fcfw::hba::FieldText;
using fcfw::hba::WwnText;

namespace {

// The 32 bytes become 64 lowercase hex digits, two per byte, so 0x01 prints as "01".
std::string Fc4Types(const uint8_t (&types)[32]) {
    std::string hex;
    char pair[3];
    for (uint8_t byte : types) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        hex += pair;
    }
    return hex;
}

// Every text field goes through FieldText, so a field filled to its last byte prints without
// reading past it.
void PrintAdapter(const HbaAdapterAttributes& a) {
    std::printf("  Manufacturer %s\n  SerialNumber %s\n  Model %s\n  ModelDescription %s\n",
                FieldText(a.Manufacturer).c_str(), FieldText(a.SerialNumber).c_str(), FieldText(a.Model).c_str(),
                FieldText(a.ModelDescription).c_str());
    std::printf("  NodeWWN %s\n  NodeSymbolicName %s\n  HardwareVersion %s\n  DriverVersion %s\n",
                WwnText(a.NodeWWN.wwn).c_str(), FieldText(a.NodeSymbolicName).c_str(),
                FieldText(a.HardwareVersion).c_str(), FieldText(a.DriverVersion).c_str());
    // VendorSpecificID is printed as eight zero-padded hex digits, for example "0x00000000".
    std::printf("  OptionROMVersion %s\n  FirmwareVersion %s\n  VendorSpecificID 0x%08" PRIx32
                "\n  NumberOfPorts %" PRIu32 "\n  DriverName %s\n",
                FieldText(a.OptionROMVersion).c_str(), FieldText(a.FirmwareVersion).c_str(), a.VendorSpecificID,
                a.NumberOfPorts, FieldText(a.DriverName).c_str());
}

void PrintPort(const HbaPortAttributes& p) {
    // PortFcId is printed as six hex digits, for example "0x0a0b01".
    std::printf("    NodeWWN %s\n    PortWWN %s\n    PortFcId 0x%06" PRIx32 "\n    PortType %" PRIu32
                "\n    PortState %" PRIu32 "\n    PortSupportedClassofService 0x%" PRIx32 "\n",
                WwnText(p.NodeWWN.wwn).c_str(), WwnText(p.PortWWN.wwn).c_str(), p.PortFcId, p.PortType, p.PortState,
                p.PortSupportedClassofService);
    std::printf("    PortSupportedFc4Types %s\n    PortActiveFc4Types %s\n", Fc4Types(p.PortSupportedFc4Types).c_str(),
                Fc4Types(p.PortActiveFc4Types).c_str());
    std::printf("    PortSymbolicName %s\n    OSDeviceName %s\n    PortSupportedSpeed 0x%" PRIx32
                "\n    PortSpeed 0x%" PRIx32 "\n    PortMaxFrameSize %" PRIu32
                "\n    FabricName %s\n"
                "    NumberofDiscoveredPorts %" PRIu32 "\n",
                FieldText(p.PortSymbolicName).c_str(), FieldText(p.OSDeviceName).c_str(), p.PortSupportedSpeed,
                p.PortSpeed, p.PortMaxFrameSize, WwnText(p.FabricName.wwn).c_str(), p.NumberofDiscoveredPorts);
}

// The counters go in HbaPortStatistics field order and are printed as signed numbers on one line.
void PrintStatistics(const HbaPortStatistics& s) {
    const int64_t counters[] = {s.SecondsSinceLastReset,
                                s.TxFrames,
                                s.TxWords,
                                s.RxFrames,
                                s.RxWords,
                                s.LIPCount,
                                s.NOSCount,
                                s.ErrorFrames,
                                s.DumpedFrames,
                                s.LinkFailureCount,
                                s.LossOfSyncCount,
                                s.LossOfSignalCount,
                                s.PrimitiveSeqProtocolErrCount,
                                s.InvalidTxWordCount,
                                s.InvalidCRCCount};
    std::printf("    statistics");
    for (int64_t c : counters) std::printf(" %" PRId64, c);
    std::printf("\n");
}

// The name buffer starts zeroed, so a failed name call prints an empty name after its status.
void PrintAdapterRecords(uint32_t index) {
    char name[kHbaNameSize] = {};
    std::printf("adapter %u status %u", index, HBA_GetAdapterName(index, name));
    std::printf(" name %s\n", name);
    HbaHandle handle = HBA_OpenAdapter(name);
    // An adapter that does not open gets only its name line.
    if (handle == 0) return;
    HbaAdapterAttributes attributes{};
    std::printf("  attributes status %u\n", HBA_GetAdapterAttributes(handle, &attributes));
    PrintAdapter(attributes);
    // Ports are walked up to the NumberOfPorts the library reported; a failed attributes call
    // leaves the zeroed record and so no ports. Each call's status is printed before its record,
    // and a failed call's record prints as zeros.
    for (uint32_t p = 0; p < attributes.NumberOfPorts; ++p) {
        HbaPortAttributes port{};
        std::printf("  port %u status %u\n", p, HBA_GetAdapterPortAttributes(handle, p, &port));
        PrintPort(port);
        HbaPortStatistics statistics{};
        std::printf("    statistics status %u\n", HBA_GetPortStatistics(handle, p, &statistics));
        PrintStatistics(statistics);
    }
    // The handle is closed after its last port.
    HBA_CloseAdapter(handle);
}

}  // namespace

int main() {
    // If the library fails to load, the program prints nothing and exits 1.
    if (HBA_LoadLibrary() != kHbaStatusOk) return 1;
    uint32_t count = HBA_GetNumberOfAdapters();
    for (uint32_t i = 0; i < count; ++i) PrintAdapterRecords(i);
    // The library is freed only after every adapter has been printed.
    HBA_FreeLibrary();
    return 0;
}
