// The host description format: values, here-documents, blocks and the
// errors a hand-written file gets.
#include <gtest/gtest.h>

#include <cstring>

#include "sim/host/host_description.h"

namespace {

using fcfw::sim::HostDescription;
using fcfw::sim::ParseHost;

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
)", host, error))
        << error;
    ASSERT_EQ(host.files.size(), 1u);
    EXPECT_EQ(host.files[0].path, "/etc/hba.conf");
    EXPECT_EQ(host.files[0].content, "qlogic /usr/lib/libqlsdm.so\n  indented\t line kept\n");
    const fcfw::sim::AdapterSpec& a = host.adapters.at(0);
    EXPECT_STREQ(a.attributes.Manufacturer, "two  spaces\t~");
    EXPECT_STREQ(a.attributes.OptionROMVersion, "v.2.02 (07/14/2010)");
    EXPECT_EQ(a.subsystem_ids, 0x015d1077u);
    EXPECT_EQ(a.pci_domain, 1);
    EXPECT_EQ(a.pci_bus, 0x0a);
    EXPECT_EQ(a.pci_function, 2);
    EXPECT_TRUE(a.ports.at(0).node_wwn_set);
    EXPECT_EQ(a.ports[0].statistics.InvalidCRCCount, -1);
    EXPECT_EQ(a.attributes.NumberOfPorts, 3u);  // an adapter field after the port block
    EXPECT_EQ(host.pci_devices.at(0).address, "0001:0a:03.2");
    EXPECT_EQ(host.libraries.at(0).serves, (std::vector<std::string>{"a1", "a1"}));
    EXPECT_EQ(host.libraries[0].failures.at(0).port, 1);
    EXPECT_EQ(host.engines.at(0).exit_code, 2);
    EXPECT_EQ(host.engines[0].out, "x\n");
}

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
    };
    for (const Case& c : cases) {
        HostDescription host;
        std::string error;
        EXPECT_FALSE(ParseHost(c.text, host, error)) << c.text;
        EXPECT_EQ(error.compare(0, std::strlen(c.error), c.error), 0) << c.text << " gave: " << error;
    }
}

}  // namespace
