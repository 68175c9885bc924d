// The inventory records on simulated hosts: the sysfs lookup of the PCI
// vendor and device IDs, tidied attribute texts, adapters whose attributes
// fail, vendor data that does not fit its fields, and a host without adapters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/hba/discovery_host.h"

namespace fcfw::test {
namespace {

using InventoryE2E = SimHostTest;

// fcfw writes this line to standard output once for each adapter whose reads fail; the tests count
// it.
const char* const kFailedStatus = "MRA get returned failed status!";

TEST_F(InventoryE2E, SysfsLookupByLocationAndSubsystemIds) {
    // The sysfs-pci lines add devices that serve only as near misses: they share the pattern with
    // an adapter but differ in function, bus or subsystem IDs.
    SimHost host = SimHost::FromText(std::string(R"(
hba.conf "ql /usr/lib/libqlsdm.so\n"

# Found whatever its device number (0a); another function and another bus
# on the same pattern's edges do not count.
adapter qlogic-dev0a
  NodeWWN 20:00:00:00:00:00:00:01
  pci 0000:05:0a.1 1077:2532 1077:015d
sysfs-pci 0000:05:0a.0 8086:10fb 1077:015d
sysfs-pci 0000:15:0a.1 1077:2432 1077:015d

# Domain 1: the pattern begins with 0001.
adapter qlogic-domain1
  NodeWWN 20:00:00:00:00:00:00:02
  pci 0001:06:00.0 1077:2031 1077:024d

# Two candidates on one bus with the same function and subsystem IDs.
adapter qlogic-twin0
  NodeWWN 20:00:00:00:00:00:00:03
  pci 0000:08:00.0 1077:2532 1077:015d
adapter qlogic-twin1
  NodeWWN 20:00:00:00:00:00:00:04
  pci 0000:08:01.0 1077:2432 1077:015d

# Only the subsystem vendor is found (count 1): no match.
adapter qlogic-half
  NodeWWN 20:00:00:00:00:00:00:05
  pci 0000:09:00.0
  SubsystemIds 0x015d1077
sysfs-pci 0000:09:00.0 1077:2532 1077:0999

# Values without "0x", in a directory whose name needs quoting in a shell.
adapter qlogic-plain
  NodeWWN 20:00:00:00:00:00:00:06
  pci 0000:0c:00.0
  SubsystemIds 0xf10010df
file /sys/devices/o'dd;$x/0000:0c:00.0/vendor "10df\n"
file /sys/devices/o'dd;$x/0000:0c:00.0/device "f100\n"
file /sys/devices/o'dd;$x/0000:0c:00.0/subsystem_vendor "10df\n"
file /sys/devices/o'dd;$x/0000:0c:00.0/subsystem_device "f100\n"

# The subsystem text: low half first.
adapter qlogic-halves
  NodeWWN 20:00:00:00:00:00:00:07
  pci 0000:0d:00.0
  SubsystemIds 0x56781234

# A device directory with a space in its path.
adapter qlogic-space
  NodeWWN 20:00:00:00:00:00:00:08
  pci 0000:0e:00.0
  SubsystemIds 0x00021077

library /usr/lib/libqlsdm.so
  serves qlogic-dev0a qlogic-domain1 qlogic-twin0 qlogic-twin1 qlogic-half qlogic-plain qlogic-halves qlogic-space
)") + kPackage);
    // Builds qlogic-space's sysfs entry with the host's own shell, with values that carry "0x"
    // (qlogic-plain's lack it), so the lookup must handle a space in the path as well as both
    // value forms.
    fcfw::sim::CommandResult made = host.RunShell(
        "d='/sys/devices/with space/0000:0e:00.0' && mkdir -p \"$d\" && "
        "printf '0x1077\\n' > \"$d/vendor\" && printf '0x2261\\n' > \"$d/device\" && "
        "printf '0x1077\\n' > \"$d/subsystem_vendor\" && printf '0x0002\\n' > \"$d/subsystem_device\"");
    // Without the directory the last record's lookup would fail for an unrelated reason.
    ASSERT_EQ(made.status, 0) << made.err;

    // Records come in the order of the library's serves line, so index 7 is qlogic-space.
    std::vector<Record> records = ProbeInventory(host);
    ASSERT_EQ(records.size(), 8u);
    // Found despite the decoys on the same bus with another function and on another bus.
    EXPECT_EQ(records[0]["PciId"], "10772532");
    EXPECT_EQ(records[1]["PciId"], "10772031");
    // The first directory find lists serves both twins.
    EXPECT_TRUE(records[2]["PciId"] == "10772532" || records[2]["PciId"] == "10772432") << records[2]["PciId"];
    EXPECT_EQ(records[3]["PciId"], records[2]["PciId"]);
    // Only a match of both subsystem IDs counts, so this adapter keeps its SubsystemIds as text:
    // 0x015d1077 is printed low half first, giving "1077015d".
    EXPECT_EQ(records[4]["PciId"], "N/A");
    EXPECT_EQ(records[4]["SubsystemId"], "1077015d");
    EXPECT_EQ(records[5]["PciId"], "10dff100");
    // Low half first again: 0x56781234 gives "1234" then "5678".
    EXPECT_EQ(records[6]["SubsystemId"], "12345678");
    EXPECT_EQ(records[6]["PciId"], "N/A");
    // Both "0x" prefixes are stripped: vendor 0x1077 and device 0x2261 give "10772261".
    EXPECT_EQ(records[7]["PciId"], "10772261");

    // In these tests a run that finds adapters ends with status 3; a host without any ends with 7,
    // as the last test expects.
    fcfw::sim::CommandResult run = RunFcfw(host, {"/s"});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "");  // no shell complaint about the odd directories
}

TEST_F(InventoryE2E, TidiedTextsAndAdaptersWhoseReadsFail) {
    SimHost host = SimHost::FromText(std::string(R"(
hba.conf "ql /usr/lib/libqlsdm.so\n"

adapter qlogic-tidy
  NodeWWN 20:00:00:1b:32:00:00:01
  Model "QLE2562  "
  DriverVersion "8.03  k "
  HardwareVersion "01   \t"
  OptionROMVersion "v.2.02  (07/14/2010)~"
  FirmwareVersion "5.03.02\x7f"
  port
    PortWWN 21:00:00:1b:32:00:00:01

adapter qlogic-noattr
  NodeWWN 20:00:00:1b:32:00:00:02
  Model QLE2562
  port
    PortWWN 21:00:00:1b:32:00:00:02

adapter qlogic-port0
  NodeWWN 20:00:00:1b:32:00:00:03
  Model QLE2562
  port
    PortWWN 21:00:00:1b:32:00:00:03
  port
    PortWWN 21:00:00:1b:32:00:00:04

adapter qlogic-nostats
  NodeWWN 20:00:00:1b:32:00:00:05
  OptionROMVersion 3.28
  port
    PortWWN 21:00:00:1b:32:00:00:05

adapter qlogic-noport
  NodeWWN 20:00:00:1b:32:00:00:06
  OptionROMVersion 3.28

library /usr/lib/libqlsdm.so
  serves qlogic-tidy qlogic-noattr qlogic-port0 qlogic-nostats qlogic-noport
  fail attributes qlogic-noattr
  fail port-attributes qlogic-port0 0
  fail statistics qlogic-nostats
)") + kPackage);

    // Standard output even in a silent run; failed adapters are still adapters.
    fcfw::sim::CommandResult run = RunFcfw(host, {"/s"});
    EXPECT_EQ(run.status, 3);
    // Three of the five adapters fail a read (attributes, port attributes, statistics), so there
    // is one status line for each of them.
    EXPECT_EQ(run.out, std::string(kFailedStatus) + "\n" + kFailedStatus + "\n" + kFailedStatus + "\n");
    // An adapter whose reads fail still counts, so the no-adapters warning is absent.
    EXPECT_EQ(host.Log().find("No supported adapters"), std::string::npos);

    std::vector<Record> records = ProbeInventory(host);
    ASSERT_EQ(records.size(), 5u);
    Record& tidy = records[0];
    // Only these three texts are tidied: a double space becomes one, and trailing whitespace, "~"
    // and the 0x7f byte go, so "v.2.02  (07/14/2010)~" becomes "v.2.02 (07/14/2010)".
    EXPECT_EQ(tidy["OptionROMVersion"], "v.2.02 (07/14/2010)");
    EXPECT_EQ(tidy["HardwareVersion"], "01");
    EXPECT_EQ(tidy["FirmwareVersion"], "5.03.02");
    EXPECT_EQ(tidy["Model"], "QLE2562  ");         // not tidied
    EXPECT_EQ(tidy["DriverVersion"], "8.03  k ");  // not tidied
    EXPECT_EQ(tidy["Reserved"], "");

    Record& noattr = records[1];
    // With its attributes failing, the record gets an all-zero node WWN, an empty port WWN and
    // "Undefined" for each text.
    EXPECT_EQ(noattr["NodeWWN"], "00:00:00:00:00:00:00:00");
    EXPECT_EQ(noattr["PortWWN"], "");
    for (const char* field : {"Model", "DriverVersion", "FirmwareVersion", "OptionROMVersion", "HardwareVersion"})
        EXPECT_EQ(noattr[field], "Undefined") << field;

    // WWNs come out in upper-case hex; port 0 fails, so the record takes port 1's WWN.
    EXPECT_EQ(records[2]["PortWWN"], "21:00:00:1B:32:00:00:04");  // port 0 left out
    EXPECT_EQ(records[3]["PortWWN"], "21:00:00:1B:32:00:00:05");
    EXPECT_EQ(records[3]["OptionROMVersion"], "3.28");
    // An adapter with no port still has its node WWN, but its port WWN stays empty.
    EXPECT_EQ(records[4]["PortWWN"], "");
    EXPECT_EQ(records[4]["NodeWWN"], "20:00:00:1B:32:00:00:06");
}

// Vendor texts that fill their fields without a terminator, and names too
// long for the registry, spoil nothing but their own adapter's record.
// DriverName is the last field of its record: reading on past it would run
// off the record (the ASan build would stop there).
TEST_F(InventoryE2E, VendorTextsThatDoNotFitTheirFields) {
    // 7 + 70 = 77 characters, longer than the 63 that reach HBA_OpenAdapter.
    const std::string long_name = "qlogic-" + std::string(70, 'L');
    SimHost host = SimHost::FromText(std::string(R"(
hba.conf "ql /usr/lib/libqlsdm.so\n"

adapter qlogic-full
  NodeWWN 20:00:00:1b:32:00:00:01
  Model QLE2562
  OptionROMVersion 3.28
  FirmwareVersion 8.01
  DriverName qla2xxx
  unterminated Model
  unterminated OptionROMVersion
  unterminated DriverName
  port
    PortWWN 21:00:00:1b:32:00:00:01
    unterminated OSDeviceName

adapter qlogic-fullname
  NodeWWN 20:00:00:1b:32:00:00:02
  Model QLE2562
  unterminated name

adapter qlogic-long
  name )") + long_name + R"(
  NodeWWN 20:00:00:1b:32:00:00:03
  Model QLE2562

adapter qlogic-after
  NodeWWN 20:00:00:1b:32:00:00:04
  Model QLE2460
  OptionROMVersion 2.02
  pci 0000:05:00.0 1077:2422 1077:0138

library /usr/lib/libqlsdm.so
  serves qlogic-full qlogic-fullname qlogic-long qlogic-after
)" + kPackage);

    fcfw::sim::CommandResult run = RunFcfw(host, {"/s"});
    EXPECT_EQ(run.status, 3);
    // The two names the registry had to cut no longer open.
    EXPECT_EQ(CountLines(run.out, kFailedStatus), 2) << run.out;
    // The long name reaches the library cut to its first 63 characters; an open with that text is
    // tried twice and fails each time.
    EXPECT_EQ(CountCalls(host.TraceCalls("/usr/lib/libqlsdm.so"),
                         "HBA_OpenAdapter(\"" + long_name.substr(0, 63) + "\") -> 0x0"),
              2);
    EXPECT_TRUE(EveryLoadUnloaded(host));

    std::vector<Record> records = ProbeInventory(host);
    ASSERT_EQ(records.size(), 4u);
    // A 256-byte field read to its end, then cut to the record's 255 characters.
    EXPECT_EQ(records[0]["Model"], "QLE2562" + std::string(248, '#'));
    // 4 + 251 = 255, the same cut as for Model.
    EXPECT_EQ(records[0]["OptionROMVersion"], "3.28" + std::string(251, '#'));
    EXPECT_EQ(records[0]["FirmwareVersion"], "8.01");
    // Neither of the two adapters with cut names opens, so each gets "Undefined".
    EXPECT_EQ(records[1]["Model"], "Undefined");
    EXPECT_EQ(records[2]["Model"], "Undefined");
    // The adapter after them keeps its texts, and its pci line's 1077:2422 still gives "10772422".
    EXPECT_EQ(records[3]["Model"], "QLE2460");
    EXPECT_EQ(records[3]["OptionROMVersion"], "2.02");
    EXPECT_EQ(records[3]["PciId"], "10772422");
}

// Three ways to find no adapters: no hba.conf at all, no library that loads, and libraries that
// serve no adapter.
TEST_F(InventoryE2E, HostWithoutAdaptersEndsTheRun) {
    const struct {
        const char* name;
        std::string text;
    } kHosts[] = {
        {"no hba.conf", ""},
        {"no library loads",
         "hba.conf \"ql /usr/lib/libqlsdm.so\\nx /usr/lib/none.so\\n\"\n"
         "library /usr/lib/libqlsdm.so\n  fail load\n"},
        {"libraries without adapters",
         "hba.conf \"ql /usr/lib/libqlsdm.so\\n\"\n"
         "library /usr/lib/libqlsdm.so\n"},
    };
    for (const auto& h : kHosts) {
        SCOPED_TRACE(h.name);
        SimHost host = SimHost::FromText(h.text + kPackage);
        fcfw::sim::CommandResult run = RunFcfw(host, {"/s"});
        // Status 7 and an empty standard output, unlike the status 3 of the runs that find
        // adapters.
        EXPECT_EQ(run.status, 7);
        EXPECT_EQ(run.out, "");
        std::string log = host.Log();
        // Only the tail of the log is compared, so whatever the run logged earlier does not
        // matter.
        EXPECT_EQ(log.substr(log.size() -
                             std::string("Performing discovery...\nWARNING! : No supported adapters found.\n").size()),
                  "Performing discovery...\nWARNING! : No supported adapters found.\n");
        EXPECT_TRUE(EveryLoadUnloaded(host));
        // Nothing stays loaded although no adapter object was there to unload.
        EXPECT_TRUE(ProbeInventory(host).empty());
    }
}

}  // namespace
}  // namespace fcfw::test
