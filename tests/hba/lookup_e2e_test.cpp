// The PCI lookup's walk of /sys against the shell tools' lookup it replaces:
// on every simulated host and on a host made of the lookup's quirks, each
// adapter's PCI ID and fcfw's whole discovery (report, output, status) must
// be the same byte for byte. And a discovery starts no process for a lookup.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/hba/discovery_host.h"
#include "tests/support/real_library_leaks.h"

namespace fcfw::test {
namespace {

// Reads the whole <name>.host file under FCFW_SIM_HOSTS_DIR into one string; a file that cannot be
// opened gives an empty string rather than an error.
std::string HostText(const std::string& name) {
    std::ifstream in(std::string(FCFW_SIM_HOSTS_DIR) + "/" + name + ".host");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Lists the stem of each .host file, so "large.host" becomes "large", the form HostText and
// SimHost::FromFile are given; directory_iterator throws if the folder is missing.
std::vector<std::string> SimulatedHosts() {
    std::vector<std::string> hosts;
    for (const auto& entry : std::filesystem::directory_iterator(FCFW_SIM_HOSTS_DIR))
        if (entry.path().extension() == ".host") hosts.push_back(entry.path().stem().string());
    // directory_iterator yields entries in no set order; sorting gives the test instances the same
    // names and order on every run.
    std::sort(hosts.begin(), hosts.end());
    return hosts;
}

// Every adapter's lookup both ways; the lines that differ.
std::vector<std::string> DifferingLookups(SimHost& host, std::size_t* adapters) {
    // The probe prints lines of the form "lookup ... walk [A] shell [B]", A being the walk's
    // answer and B the shell tools'; the parsing below relies on that layout.
    const CommandResult r = host.Run({HBA_PROBE, "lookups"}, 300);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> differing;
    std::istringstream lines(r.out);
    std::string line;
    *adapters = 0;
    while (std::getline(lines, line)) {
        const std::size_t walk = line.find(" walk [");
        const std::size_t shell = line.find("] shell [");
        // Lines that do not start with "lookup " or lack either marker are neither counted nor
        // compared, so other probe output is ignored.
        if (line.rfind("lookup ", 0) != 0 || walk == std::string::npos || shell == std::string::npos) continue;
        ++*adapters;
        // " walk [" is 7 characters and "] shell [" is 9, so in "lookup x walk [10772532] shell
        // [10772532]" the first substring is the text inside the walk brackets, and size - shell -
        // 10 takes the rest less the closing "]". A mismatch keeps the whole line for the failure
        // message.
        if (line.substr(walk + 7, shell - walk - 7) != line.substr(shell + 9, line.size() - shell - 10))
            differing.push_back(line);
    }
    return differing;
}

// fcfw's discovery with the walk and with the shell tools: the same report,
// standard output and status.
void ExpectSameDiscovery(SimHost& host) {
    // Both runs take the same arguments but different report names, so neither report overwrites
    // the other before they are compared.
    const CommandResult walk = host.Run({QLogicBinary(), "/s", "/d", "walk-report.xml"}, 300);
    const CommandResult shell = host.Run({FCFW_SHELL_LOOKUP_BINARY, "/s", "/d", "shell-report.xml"}, 300);
    // Status, standard output and the report's bytes must match; standard error is not compared.
    EXPECT_EQ(walk.status, shell.status);
    EXPECT_EQ(walk.out, shell.out);
    EXPECT_EQ(host.ReadFile("walk-report.xml"), host.ReadFile("shell-report.xml"));
}

class EveryHost : public SimHostTest, public testing::WithParamInterface<std::string> {};

TEST_P(EveryHost, WalkAnswersAsTheShellTools) {
    SuppressRealLibraryLeaks();  // the host with the real FC-HBA library
    SimHost host = SimHost::FromFile(GetParam());
    std::size_t adapters = 0;
    // Comparing with an empty vector makes a failure print every differing lookup line.
    EXPECT_EQ(DifferingLookups(host, &adapters), std::vector<std::string>{});
    ExpectSameDiscovery(host);
}

INSTANTIATE_TEST_SUITE_P(Simulated, EveryHost, testing::ValuesIn(SimulatedHosts()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             // Test names may hold only letters, digits and underscores, so a stem
                             // such as "a-b" becomes "a_b".
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// One adapter per quirk. Folders whose names a host file cannot spell are
// made by a shell, after the host is built.
const char kQuirkHost[] = R"(
hba.conf "ql /usr/lib/libqlsdm.so\n"

# The bridge above the device carries the adapter's location.
adapter qlogic-bridge
  NodeWWN 20:00:00:00:00:00:01:01
  pci 0000:05:00.1
  SubsystemIds 0x015d1077
file /sys/devices/pci0000:00/0000:00:03.0/0000:05:00.1/0000:06:00.0/vendor "0x1077\n"
file /sys/devices/pci0000:00/0000:00:03.0/0000:05:00.1/0000:06:00.0/device "0x2532\n"
file /sys/devices/pci0000:00/0000:00:03.0/0000:05:00.1/0000:06:00.0/subsystem_vendor "0x1077\n"
file /sys/devices/pci0000:00/0000:00:03.0/0000:05:00.1/0000:06:00.0/subsystem_device "0x015d\n"

# Two candidates: the first the walk meets serves.
adapter qlogic-twin
  NodeWWN 20:00:00:00:00:00:01:02
  pci 0000:08:00.0 1077:2532 1077:015d
sysfs-pci 0000:08:01.0 1077:2432 1077:015d

# Subsystem IDs in upper case.
adapter qlogic-upper
  NodeWWN 20:00:00:00:00:00:01:03
  pci 0000:0a:00.3
  SubsystemIds 0xfe0a10df
file /sys/devices/pci0000:0a/0000:0a:00.3/vendor "10DF\n"
file /sys/devices/pci0000:0a/0000:0a:00.3/device "F100\n"
file /sys/devices/pci0000:0a/0000:0a:00.3/subsystem_vendor "0X10DF\n"
file /sys/devices/pci0000:0a/0000:0a:00.3/subsystem_device "0XFE0A\n"

# A folder without its device file, another complete.
adapter qlogic-missing
  NodeWWN 20:00:00:00:00:00:01:04
  pci 0000:0d:00.0
  SubsystemIds 0x015d1077
file /sys/devices/d1/0000:0d:00.0/vendor "0x1077\n"
file /sys/devices/d1/0000:0d:00.0/subsystem_vendor "0x1077\n"
file /sys/devices/d1/0000:0d:00.0/subsystem_device "0x015d\n"
file /sys/devices/d2/0000:0d:00.0/vendor "0x1077\n"
file /sys/devices/d2/0000:0d:00.0/device "0x2422\n"
file /sys/devices/d2/0000:0d:00.0/subsystem_vendor "0x1077\n"
file /sys/devices/d2/0000:0d:00.0/subsystem_device "0x015d\n"

# Quotes, spaces and separators in a folder name; a newline in one that
# turns the rest of its path into a line of its own, relative to the
# package folder.
adapter qlogic-hostile
  NodeWWN 20:00:00:00:00:00:01:05
  pci 0000:0c:00.0
  SubsystemIds 0xf10010df
adapter qlogic-relative
  NodeWWN 20:00:00:00:00:00:01:06
  pci 0000:0e:00.0
  SubsystemIds 0x015d1077
file pkg/0000:0e:00.0/vendor "0x1077\n"
file pkg/0000:0e:00.0/device "0x2031\n"
file pkg/0000:0e:00.0/subsystem_vendor "0x1077\n"
file pkg/0000:0e:00.0/subsystem_device "0x015d\n"
adapter qlogic-dash
  NodeWWN 20:00:00:00:00:00:01:07
  pci 0000:1e:00.0
  SubsystemIds 0x015d1077
file -pkg/0000:1e:00.0/vendor "0x1077\n"
file -pkg/0000:1e:00.0/device "0x2031\n"
file -pkg/0000:1e:00.0/subsystem_vendor "0x1077\n"
file -pkg/0000:1e:00.0/subsystem_device "0x015d\n"

# A subsystem file whose last line has no newline joins the next file's
# first line: one matching line, no match.
adapter qlogic-joined
  NodeWWN 20:00:00:00:00:00:01:08
  pci 0000:1f:00.0
  SubsystemIds 0x015d1077
file /sys/devices/pci0000:1f/0000:1f:00.0/vendor "0x1077\n"
file /sys/devices/pci0000:1f/0000:1f:00.0/device "0x2532\n"
file /sys/devices/pci0000:1f/0000:1f:00.0/subsystem_vendor "0x1077"
file /sys/devices/pci0000:1f/0000:1f:00.0/subsystem_device "0x015d\n"

library /usr/lib/libqlsdm.so
  serves qlogic-bridge qlogic-twin qlogic-upper qlogic-missing qlogic-hostile qlogic-relative qlogic-dash qlogic-joined

file reference.xml <<END
<?xml version="1.0" encoding="UTF-8"?>
<trivo_fchba_reference>
  <devices>
    <device><device_id value="1077.2532.1077.015D"/><model value="QLE2562"/><bios value="3.28"/></device>
    <device><device_id value="1077.2432.1077.015D"/><model value="QLE2462"/><bios value="3.28"/></device>
    <device><device_id value="10DF.F100.10DF.FE0A"/><model value="LPe"/><bios value="3.28"/></device>
    <device><device_id value="10DF.F100.10DF.F100"/><model value="LPe"/><bios value="3.28"/></device>
    <device><device_id value="1077.2422.1077.015D"/><model value="QLE2460"/><bios value="3.28"/></device>
    <device><device_id value="1077.2031.1077.015D"/><model value="QLE2672"/><bios value="3.28"/></device>
  </devices>
</trivo_fchba_reference>
END
)";

// Creates, through the host's shell, the folders kQuirkHost cannot spell. The first name holds a
// quote, escaped double quotes, $(x), backticks and a semicolon, with a complete device for
// qlogic-hostile; the backslashes keep $(x) and `y` literal inside the double quotes. The other
// two names contain a newline, so a line-by-line reading of their subsystem_vendor path sees
// "pkg/0000:0e:00.0/subsystem_vendor" or its "-pkg" twin as a line of its own. The && chain stops
// at the first failing step.
const char kHostileFolders[] =
    "d=\"/sys/devices/o'dd \\\"q\\\" \\$(x) \\`y\\`;z/0000:0c:00.0\" && mkdir -p \"$d\" && "
    "printf '10df\\n' > \"$d/vendor\" && printf 'f100\\n' > \"$d/device\" && "
    "printf '10df\\n' > \"$d/subsystem_vendor\" && printf 'f100\\n' > \"$d/subsystem_device\" && "
    "d=\"$(printf '/sys/devices/rel\\npkg/0000:0e:00.0')\" && mkdir -p \"$d\" && : > \"$d/subsystem_vendor\" && "
    "d=\"$(printf '/sys/devices/dash\\n-pkg/0000:1e:00.0')\" && mkdir -p \"$d\" && : > \"$d/subsystem_vendor\"";

using QuirkHost = SimHostTest;

TEST_F(QuirkHost, WalkAnswersAsTheShellTools) {
    SimHost host = SimHost::FromText(kQuirkHost);
    // The assert ends the test if any folder could not be made, since the expected answers below
    // depend on them.
    const CommandResult made = host.RunShell(kHostileFolders);
    ASSERT_EQ(made.status, 0) << made.err;

    // The expected IDs follow the serves line: bridge, twin, upper, missing, hostile, relative,
    // dash, joined. Each is the vendor file's value then the device file's, lower case without
    // "0x": for qlogic-upper "10DF" and "F100" give "10dff100".
    const std::vector<Record> records = ProbeInventory(host);
    ASSERT_EQ(records.size(), 8u);
    const char* const expected[] = {"10772532", nullptr, "10dff100", "10772422", "10dff100", "10772031", "N/A", "N/A"};
    for (std::size_t i = 0; i < records.size(); ++i) {
        // The twin, at index 1, is skipped here: which of its two candidates the walk meets first
        // depends on directory order.
        if (expected[i]) {
            EXPECT_EQ(records[i].at("PciId"), expected[i]) << i;
        }
    }
    // Either candidate's device ID passes; that the walk picks the same one as the shell tools is
    // checked by DifferingLookups.
    EXPECT_TRUE(records[1].at("PciId") == "10772532" || records[1].at("PciId") == "10772432");

    std::size_t adapters = 0;
    EXPECT_EQ(DifferingLookups(host, &adapters), std::vector<std::string>{});
    // Without this count, a probe that printed no lookup lines would pass the empty-difference
    // check above.
    EXPECT_EQ(adapters, 8u);
    ExpectSameDiscovery(host);
}

// The 64-adapter host on a server-sized /sys: every adapter identified, and
// not one command handed to the shell during the scan.
TEST_F(QuirkHost, DiscoveryStartsNoProcessForLookups) {
    // The 64-adapter host, with padding appended so /sys has the size of a server's.
    const std::string text = HostText("large");
    SimHost host = SimHost::FromText(text + "\nsysfs-padding server\n");
    // Confirms the padding took effect, so the checks below run against a large tree; std::stol
    // throws if the output is not a number.
    const CommandResult entries = host.RunShell("find /sys | wc -l");
    EXPECT_GE(std::stol(entries.out), 60000L);

    const CommandResult r = host.Run({HBA_PROBE, "inventory-recorded"});
    ASSERT_EQ(r.status, 0) << r.err;
    // One scan yielding 64 records: the whole inventory comes from a single pass.
    EXPECT_NE(r.out.find("scan 1 records 64\n"), std::string::npos) << r.out;
    // No adapter is left with the "[N/A]" answer, so each one was identified.
    EXPECT_EQ(r.out.find("[N/A]"), std::string::npos) << r.out;
    // The recorded command count must be zero for the whole run.
    EXPECT_NE(r.out.find("commands 0\n"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace fcfw::test
