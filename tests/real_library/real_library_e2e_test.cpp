// fcfw against a real, independently written FC-HBA library: libhbalinux,
// which reports software FCoE ports from sysfs. The host sim/hosts/
// fcoe-hbalinux has two such ports (eth2 online, eth3 with its link down) on
// a dual-port adapter; adapters are told apart by node WWN.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/real_library/real_library_support.h"

namespace fcfw::test {
namespace {

using fcfw::sim::CommandResult;
using fcfw::sim::SimHost;

const char kEth2[] = "10:00:00:1B:21:5C:10:00";
const char kEth3[] = "10:00:00:1B:21:5C:10:01";

// A stand-in vendor library at a direct-load path that knows eth2 (and, when
// asked, eth3) by node WWN and gives its PCI identity.
std::string IdentityLibrary(bool with_eth3) {
    std::string text =
        "adapter eth2-identity\n  NodeWWN 10:00:00:1b:21:5c:10:00\n  pci 0000:03:00.0 8086:10fb 8086:000c\n";
    if (with_eth3)
        text += "adapter eth3-identity\n  NodeWWN 10:00:00:1b:21:5c:10:01\n  pci 0000:03:00.1 8086:10fb 8086:000c\n";
    return text + "library /usr/lib/bfahbaapi.so\n  serves eth2-identity" + (with_eth3 ? " eth3-identity" : "") + "\n";
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

using RealLibrary = RealLibraryTest;

// Every field of the library's records where the registry reads it: a record
// layout that differs from the library's shifts the fields after the first
// difference (the counts and IDs behind the long texts show it first).
TEST_F(RealLibrary, RegistryReadsEveryFieldOfItsRecords) {
    SimHost host = SimHost::FromFile("fcoe-hbalinux");
    CommandResult r = host.Run({HBA_RECORDS});
    ASSERT_EQ(r.status, 0) << r.err;
    ByWwn records = RecordsByWwn(r.out);
    ASSERT_EQ(records.size(), 2u) << r.out;

    struct Expected {
        const char* wwn;
        const char* field;
        const char* value;
    };
    const Expected table[] = {
        {kEth2, "attributes", "status 0"},
        {kEth2, "Manufacturer", "Unknown"},  // no pci.ids on the host
        {kEth2, "SerialNumber", "001B215C1000"},
        {kEth2, "Model", "[8086:10fb]-[8086:000c]-(0200)"},
        {kEth2, "ModelDescription", "[8086:10fb]-[8086:000c]-(0200)"},
        {kEth2, "NodeSymbolicName", "fcoe:eth2"},
        {kEth2, "HardwareVersion", "01"},
        {kEth2, "DriverVersion", "5.1.0-k"},
        {kEth2, "OptionROMVersion", ""},
        {kEth2, "FirmwareVersion", ""},
        {kEth2, "VendorSpecificID", "0x00000000"},
        {kEth2, "NumberOfPorts", "1"},
        {kEth2, "DriverName", "ixgbe"},
        {kEth2, "port0.status", "0"},
        {kEth2, "port0.NodeWWN", kEth2},
        {kEth2, "port0.PortWWN", "20:00:00:1B:21:5C:10:00"},
        {kEth2, "port0.PortFcId", "0x0a0b01"},
        {kEth2, "port0.PortType", "5"},
        {kEth2, "port0.PortState", "2"},
        {kEth2, "port0.PortSupportedFc4Types", "0000010000000001000000000000000000000000000000000000000000000000"},
        {kEth2, "port0.PortSymbolicName", "fcoe v0.1 over eth2"},
        {kEth2, "port0.OSDeviceName", "host3"},
        {kEth2, "port0.PortSupportedSpeed", "0x4"},
        {kEth2, "port0.PortSpeed", "0x4"},
        {kEth2, "port0.PortMaxFrameSize", "2112"},
        {kEth2, "port0.FabricName", "10:00:00:05:1E:7A:7A:00"},
        {kEth2, "port0.NumberofDiscoveredPorts", "0"},
        {kEth2, "port0.statistics.status", "0"},
        {kEth2, "port0.statistics", "0 500 0 1000 0 0 0 0 0 0 0 0 0 0 0"},
        {kEth3, "SerialNumber", "001B215C1001"},
        {kEth3, "NodeSymbolicName", "fcoe:eth3"},
        {kEth3, "DriverName", "ixgbe"},
        {kEth3, "port0.PortWWN", "20:00:00:1B:21:5C:10:01"},
        {kEth3, "port0.PortState", "6"},
        {kEth3, "port0.PortSpeed", "0x0"},
        {kEth3, "port0.OSDeviceName", "host4"},
        {kEth3, "port0.FabricName", "00:00:00:00:00:00:00:00"},
    };
    for (const Expected& e : table) EXPECT_EQ(records[e.wwn][e.field], e.value) << e.wwn << " " << e.field;
    EXPECT_EQ(records[kEth2]["name"].compare(0, 10, "fcoe:eth2-"), 0) << records[kEth2]["name"];
}

// No vendor identity: both adapters are found and reported, with the PciId
// "N/A" (the host bridge at 0000:00:00.0 carries the subsystem IDs 0000:0000
// that a location search from VendorSpecificID 0 would take for the
// adapter's), so the package's reference selects neither.
TEST_F(RealLibrary, DiscoveryWithoutVendorIdentity) {
    SimHost host = SimHost::FromFile("fcoe-hbalinux");
    CommandResult r = host.Run({fcfw::test::QLogicBinary(), "/s", "/d", "report.xml"});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_NE(host.ReadFile("report.xml").find("<devices/>"), std::string::npos) << host.ReadFile("report.xml");

    r = host.Run({HBA_PROBE, "inventory"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("resident"), std::string::npos) << r.out;
    ByWwn records = InventoryByWwn(r.out);
    ASSERT_EQ(records.size(), 2u) << r.out;
    for (const char* wwn : {kEth2, kEth3}) {
        EXPECT_EQ(records[wwn]["PciId"], "N/A") << wwn;
        EXPECT_EQ(records[wwn]["SubsystemId"], "00000000") << wwn;
        EXPECT_EQ(records[wwn]["DriverVersion"], "5.1.0-k") << wwn;
        EXPECT_EQ(records[wwn]["Model"], "[8086:10fb]-[8086:000c]-(0200)") << wwn;
        EXPECT_EQ(records[wwn]["OptionROMVersion"], "") << wwn;
    }
    EXPECT_EQ(records[kEth3]["PortWWN"], "20:00:00:1B:21:5C:10:01");
}

// A vendor library at a direct-load path knows eth2 by its node WWN: its
// identity, the sysfs lookup from it and the reference match all work over
// the real library's records; eth3 keeps "N/A" and is not reported.
TEST_F(RealLibrary, VendorIdentityOverTheRealLibrarysRecords) {
    SimHost host = SimHost::FromFile("fcoe-hbalinux");
    host.Append(IdentityLibrary(false));
    CommandResult r = host.Run({HBA_PROBE, "inventory"});
    ASSERT_EQ(r.status, 0) << r.err;
    ByWwn records = InventoryByWwn(r.out);
    EXPECT_EQ(records[kEth2]["PciId"], "808610fb");
    EXPECT_EQ(records[kEth2]["SubsystemId"], "8086000c");
    EXPECT_EQ(records[kEth3]["PciId"], "N/A");
    EXPECT_EQ(records[kEth3]["SubsystemId"], "00000000");

    r = host.Run({fcfw::test::QLogicBinary(), "/s", "/d", "report.xml"});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.out, "");
    const std::string report = host.ReadFile("report.xml");
    EXPECT_EQ(Count(report, "<device>"), 1u) << report;
    EXPECT_NE(report.find("<device_id value=\"8086.10FB.8086.000C\"/>"), std::string::npos) << report;
    std::vector<std::string> calls = host.TraceCalls("/usr/lib/bfahbaapi.so");
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "dlclose open-handles=0 vbxfc-open-handles=0");
}

// The adapter's names come from the PCI ID database the host provides, and
// only from it (the machine's never shows): without one the library reports
// Manufacturer "Unknown" and the raw IDs as the model; with one the vendor's
// name, the device name's first word as Model and the whole name as
// ModelDescription. fcfw's inventory and report carry that Model.
TEST_F(RealLibrary, AdapterNamesComeOnlyFromTheHostsPciIds) {
    const std::string raw = "[8086:10fb]-[8086:000c]-(0200)";
    struct Case {
        const char* pci_ids;  // host text; "" for no database
        const char* manufacturer;
        std::string model;
        std::string description;
    } cases[] = {
        {"", "Unknown", raw, raw},
        {"pci-ids <<END\n"
         "8086  Intel Corporation\n"
         "\t10fb  82599ES 10-Gigabit SFI/SFP+ Network Connection\n"
         "\t\t8086 000c  Ethernet Server Adapter X520-2\n"
         "END\n",
         "Intel Corporation", "82599ES", "82599ES 10-Gigabit SFI/SFP+ Network Connection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.manufacturer);
        SimHost host = SimHost::FromFile("fcoe-hbalinux");
        host.Append(c.pci_ids).Append(IdentityLibrary(false));
        CommandResult r = host.Run({HBA_RECORDS});
        ASSERT_EQ(r.status, 0) << r.err;
        ByWwn records = RecordsByWwn(r.out);
        for (const char* wwn : {kEth2, kEth3}) {
            EXPECT_EQ(records[wwn]["Manufacturer"], c.manufacturer) << wwn;
            EXPECT_EQ(records[wwn]["Model"], c.model) << wwn;
            EXPECT_EQ(records[wwn]["ModelDescription"], c.description) << wwn;
        }
        r = host.Run({HBA_PROBE, "inventory"});
        EXPECT_EQ(InventoryByWwn(r.out)[kEth2]["Model"], c.model) << r.out;
        r = host.Run({fcfw::test::QLogicBinary(), "/s", "/d", "report.xml"});
        EXPECT_EQ(r.status, 3) << r.err;
        const std::string report = host.ReadFile("report.xml");
        EXPECT_NE(report.find("<product_id value=\"" + c.model + "\"/>"), std::string::npos) << report;
    }
}

// A port whose fc_host has no statistics folder: the library fails that
// port's statistics, fcfw says so once and still reports the adapter.
TEST_F(RealLibrary, PortWithoutStatistics) {
    std::string text = SimHost::FromFile("fcoe-hbalinux").Text();
    SimHost host = SimHost::FromText(ReplaceOnce(text, "  speed unknown\n", "  speed unknown\n  no-statistics\n"));
    host.Append(IdentityLibrary(true));
    CommandResult r = host.Run({fcfw::test::QLogicBinary(), "/s", "/d", "report.xml"});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.out, "MRA get returned failed status!\n");
    EXPECT_EQ(Count(host.ReadFile("report.xml"), "<device>"), 2u) << host.ReadFile("report.xml");

    r = host.Run({HBA_PROBE, "inventory"});
    ByWwn records = InventoryByWwn(r.out);
    EXPECT_EQ(records[kEth3]["PortWWN"], "20:00:00:1B:21:5C:10:01") << r.out;
    EXPECT_EQ(records[kEth3]["PciId"], "808610fb");
}

}  // namespace
}  // namespace fcfw::test
