// The host description format: values, here-documents, blocks and the
// errors a hand-written file gets.
#include <gtest/gtest.h>

#include <cstring>

#include "sim/host/host_description.h"

namespace {

using fcfw::sim::FcoePortSpec;
using fcfw::sim::HostDescription;
using fcfw::sim::ParseHost;

// One text covers a comment line, here-documents, quoted escapes, an adapter with a nested port
// block, a library and an engine directive.
TEST(HostParser, ReadsBlocksValuesAndHereDocuments) {
    HostDescription host;
    std::string error;
    ASSERT_TRUE(ParseHost(R"(# comment
hba.conf <<END
qlogic /usr/lib/libqlsdm.so
  indented	 line kept
END
adapter a1
  Manufacturer "two  spaces\t\x7e"
  OptionROMVersion v.2.02 (07/14/2010)
  pci 0001:0a:03.2 1077:2532 1077:015d
  port
    NodeWWN 10:00:00:00:00:00:00:01
    InvalidCRCCount -1
  NumberOfPorts 3
library /usr/lib/libqlsdm.so
  serves a1 a1
  fail port-attributes a1 1
engine bcu exit 2 stdout "x\n"
pci-ids <<END
8086  Intel Corporation
	10fb  82599ES 10-Gigabit SFI/SFP+ Network Connection
END
)",
                          host, error))
        << error;
    // Both here-documents become files: hba.conf lands at /etc/hba.conf and pci-ids at
    // /usr/share/misc/pci.ids, in the order they appear in the text.
    ASSERT_EQ(host.files.size(), 2u);
    EXPECT_EQ(host.files[0].path, "/etc/hba.conf");
    // Body lines are kept exactly as written, including leading spaces and tabs, each ending in a
    // newline; the END line itself is not part of the content.
    EXPECT_EQ(host.files[0].content, "qlogic /usr/lib/libqlsdm.so\n  indented\t line kept\n");
    EXPECT_EQ(host.files[1].path, "/usr/share/misc/pci.ids");
    EXPECT_EQ(host.files[1].content,
              "8086  Intel Corporation\n\t10fb  82599ES 10-Gigabit SFI/SFP+ Network Connection\n");
    const fcfw::sim::AdapterSpec& a = host.adapters.at(0);
    // Inside quotes the double space is kept, \t becomes a tab and \x7e becomes '~'.
    EXPECT_STREQ(a.attributes.Manufacturer, "two  spaces\t~");
    // An unquoted value runs to the end of the line, spaces and parentheses included.
    EXPECT_STREQ(a.attributes.OptionROMVersion, "v.2.02 (07/14/2010)");
    // The subsystem pair vendor:device "1077:015d" is packed as device << 16 | vendor, i.e. 0x015d
    // << 16 | 0x1077 = 0x015d1077.
    EXPECT_EQ(a.subsystem_ids, 0x015d1077u);
    // The address 0001:0a:03.2 is read as hex fields: domain 1, bus 0x0a, device 3, function 2.
    EXPECT_EQ(a.pci_domain, 1);
    EXPECT_EQ(a.pci_bus, 0x0a);
    EXPECT_EQ(a.pci_function, 2);
    EXPECT_TRUE(a.ports.at(0).node_wwn_set);
    // Counters are signed, so -1 is accepted.
    EXPECT_EQ(a.ports[0].statistics.InvalidCRCCount, -1);
    // Returning to two-space indentation closes the port block and puts the next field back on the
    // adapter.
    EXPECT_EQ(a.attributes.NumberOfPorts, 3u);  // an adapter field after the port block
    // The adapter's pci line also adds a PCI device to the host, keeping the address text as
    // written.
    EXPECT_EQ(host.pci_devices.at(0).address, "0001:0a:03.2");
    // serves keeps duplicate names, in order.
    EXPECT_EQ(host.libraries.at(0).serves, (std::vector<std::string>{"a1", "a1"}));
    // In "fail port-attributes a1 1" the last field is the port number.
    EXPECT_EQ(host.libraries[0].failures.at(0).port, 1);
    EXPECT_EQ(host.engines.at(0).exit_code, 2);
    // Quoted engine output gets the same escape decoding as quoted adapter fields, so "x\n" ends
    // in a real newline.
    EXPECT_EQ(host.engines[0].out, "x\n");
}

// Covers top-level symlink and sysfs-pci directives and an fcoe-port block with its pci, driver,
// name, counter and no-statistics lines.
TEST(HostParser, ReadsFcoePortsPciOptionsAndLinks) {
    HostDescription host;
    std::string error;
    ASSERT_TRUE(ParseHost(R"(
symlink /sys/class/x ../devices/x
sysfs-pci 0000:00:00.0 8086:29c0 0000:0000 class 0x060000 revision 0x02
fcoe-port host3 eth2
  pci 0000:03:00.0 8086:10fb 8086:000c serial 00-1b-21-ff-ff-5c-10-00
  driver ixgbe 5.1.0-k
  node_name 10:00:00:1b:21:5c:10:00
  port_name 0x2000001b215c1000
  tx_frames 0x1f4
  no-statistics
)",
                          host, error))
        << error;
    ASSERT_EQ(host.symlinks.size(), 1u);
    EXPECT_EQ(host.symlinks[0].target, "../devices/x");
    // The class and revision options are read as hex: 0x02 gives 2.
    EXPECT_EQ(host.pci_devices.at(0).class_code, 0x060000u);
    EXPECT_EQ(host.pci_devices.at(0).revision, 2);
    // A sysfs-pci line without a serial option has no serial.
    EXPECT_FALSE(host.pci_devices.at(0).has_serial);
    ASSERT_EQ(host.fcoe_ports.size(), 1u);
    const FcoePortSpec& port = host.fcoe_ports[0];
    // The fcoe-port's pci line gives no class, so it gets 0x020000.
    EXPECT_EQ(port.pci.class_code, 0x020000u);  // Ethernet unless told otherwise
    EXPECT_TRUE(port.pci.has_serial);
    // The serial 00-1b-21-ff-ff-5c-10-00 is stored as bytes, so index 3 is 0xff.
    EXPECT_EQ(port.pci.serial[3], 0xff);
    EXPECT_EQ(port.driver_version, "5.1.0-k");
    EXPECT_FALSE(port.statistics);
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // node_name written as a colon-separated WWN is normalised to 0x and 16 hex digits
    // (10:00:00:1b:21:5c:10:00 gives 0x1000001b215c1000). port_name, already in that form, is kept
    // unchanged, and the two keep their order.
    EXPECT_EQ(port.attributes, (Pairs{{"node_name", "0x1000001b215c1000"}, {"port_name", "0x2000001b215c1000"}}));
    // tx_frames goes to counters, separate from the name attributes.
    EXPECT_EQ(port.counters, (Pairs{{"tx_frames", "0x1f4"}}));
}

// Each text holds one mistake. Most errors name their line; the unknown-adapter and missing-field
// errors are reported against the library or the fcoe-port instead.
TEST(HostParser, ReportsTheLineOfAnError) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"adapter a\n  Colour red\n", "line 2: unknown adapter field Colour"},
        {"adapter a\n  Model \"open\n", "line 2: bad quoted text: \"open"},
        {"\nadapter a\n  NodeWWN 20:00\n", "line 3: bad WWN 20:00"},
        {"library /x.so\n  fail explode\n", "line 2: fail takes one of:"},
        {"library /x.so\n  serves ghost\n", "/x.so: serves unknown adapter ghost"},
        {"file /etc/x <<END\nno end\n", "line 1: here-document not ended by END"},
        {"adapter a\n  pci 0000:05:00.9\n", "line 2: expected dddd:bb:dd.f"},
        {"library /x.so\n  lacks VBXFC_Nothing\n", "line 2: lacks takes one of:"},
        {"port\n", "line 1: unknown directive port"},
        {"sysfs-pci 0000:05:00.0 1077:2532 1077:015d serial 12-34\n", "line 1: bad serial 12-34"},
        {"sysfs-pci 0000:05:00.0 1077:2532 1077:015d revision\n", "line 1: PCI options come in pairs"},
        {"symlink relative/x y\n", "line 1: symlink takes an absolute path and a target"},
        {"fcoe-port host3\n", "line 1: fcoe-port takes an fc_host name and an interface name"},
        {"fcoe-port host3 eth2\n  colour red\n", "line 2: unknown fcoe-port field colour"},
        {"fcoe-port host3 eth2\nfcoe-port host4 eth2\n", "line 2: fcoe-port host4 eth2 defined twice"},
        {"fcoe-port host3 eth2\n  pci 0000:03:00.0\n", "line 2: an FCoE port's pci needs vendor:device"},
        {"fcoe-port host3 eth2\n  pci 0000:03:00.0 8086:10fb 8086:000c\n  node_name 0x1\n",
         "fcoe-port host3 needs pci, node_name and port_name"},
    };
    for (const Case& c : cases) {
        HostDescription host;
        std::string error;
        EXPECT_FALSE(ParseHost(c.text, host, error)) << c.text;
        // Only a prefix as long as the expected text is compared, so the tails of messages such as
        // the list after "takes one of:" are not pinned down.
        EXPECT_EQ(error.compare(0, std::strlen(c.error), c.error), 0) << c.text << " gave: " << error;
    }
}

}  // namespace
