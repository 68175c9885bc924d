// fcfwctl devices on simulated hosts: every adapter, in registry order, with
// where its identity came from; standard output stays clean JSON.
#include <gtest/gtest.h>

#include "tests/ctl/ctl_run.h"

namespace fcfw::test {
namespace {

using sim::SimHost;

class DevicesTest : public sim::SimHostTest {};

std::vector<std::string> Names(const Json& devices) {
    std::vector<std::string> names;
    for (const Json& adapter : devices.at("adapters")) names.push_back(adapter.at("name"));
    return names;
}

const Json& Adapter(const Json& devices, const std::string& name) {
    for (const Json& adapter : devices.at("adapters")) {
        if (adapter.at("name") == name) return adapter;
    }
    static const Json none;
    ADD_FAILURE() << "no adapter " << name;
    return none;
}

// Hosts whose libraries each serve their own adapters once, in the order the
// host file declares them: the listing names exactly those, in that order.
TEST_F(DevicesTest, ListingNamesEveryAdapterInRegistryOrder) {
    for (const char* name : {"qlogic-single", "large"}) {
        SCOPED_TRACE(name);
        SimHost host = SimHost::FromFile(name);
        EXPECT_EQ(Names(RunCtlJson(host, {"devices"})), DeclaredAdapters(host.Text()));
    }
}

TEST_F(DevicesTest, TableShowsEveryAdapter) {
    SimHost host = SimHost::FromFile("mixed");
    const sim::CommandResult table = RunCtl(host, {"devices"});
    EXPECT_EQ(table.status, 0);
    EXPECT_EQ(table.out.rfind("NAME ", 0), 0u) << table.out;
    for (const std::string& adapter : DeclaredAdapters(host.Text()))
        EXPECT_NE(table.out.find("\n" + adapter + " "), std::string::npos) << adapter;
    EXPECT_NE(table.out.find("\n5 adapters\n"), std::string::npos) << table.out;
}

// The mixed host: four libraries, one adapter identified only through the
// vendor library loaded directly.
TEST_F(DevicesTest, MixedHostShowsLibrariesAndIdentitySources) {
    SimHost host = SimHost::FromFile("mixed");
    const Json devices = RunCtlJson(host, {"devices"});
    EXPECT_EQ(Names(devices), (std::vector<std::string>{"qlogic-qle2562-0", "qlogic-qle2562-1", "bfa-1860-0",
                                                        "Emulex-LPe12002-0", "qlogic-qle2460-0"}));

    const Json& qle2562 = Adapter(devices, "qlogic-qle2562-0");
    EXPECT_EQ(qle2562.at("identity_source"), "serving-library");
    EXPECT_EQ(qle2562.at("library"), (Json{{"name", "qlogic"}, {"path", "/usr/lib/qlogic/libqlsdm.so"}}));
    EXPECT_EQ(qle2562.at("device_id"), "1077.2532.1077.015d");
    EXPECT_EQ(qle2562.at("pci_location"), (Json{{"domain", 0}, {"bus", 5}, {"function", 0}}));
    EXPECT_EQ(qle2562.at("node_wwn"), "20:00:00:1B:32:8A:5C:10");
    EXPECT_EQ(qle2562.at("port_wwns"), Json::array({"21:00:00:1B:32:8A:5C:10"}));
    EXPECT_EQ(qle2562.at("boot_code_version"), "v.2.02 (07/14/2010)");
    EXPECT_EQ(qle2562.at("driver_version"), "8.03.07.03.06.1-k");

    const Json& qle2460 = Adapter(devices, "qlogic-qle2460-0");
    EXPECT_EQ(qle2460.at("identity_source"), "direct-load");
    EXPECT_EQ(qle2460.at("library").at("name"), "generic");
    EXPECT_EQ(qle2460.at("device_id"), "1077.2422.1077.0138");

    EXPECT_EQ(Adapter(devices, "bfa-1860-0").at("device_id"), "1657.0022.1657.0022");
    EXPECT_EQ(Adapter(devices, "Emulex-LPe12002-0").at("identity_source"), "serving-library");
}

// An adapter without vendor identity, and one whose attributes cannot be
// read: the scan's notice goes to standard error, never into the JSON.
TEST_F(DevicesTest, AdaptersWithoutIdentityOrAttributesStillListed) {
    SimHost host = SimHost::FromFile("empty");
    host.Append(R"(hba.conf "qlogic\t/usr/lib/libqlsdm.so\n"
adapter qlogic-a
  Model QLE2562
  NodeWWN 20:00:00:1b:32:00:00:0a
  VendorSpecificID 0x015d1077
  port
adapter qlogic-b
  NodeWWN 20:00:00:1b:32:00:00:0b
library /usr/lib/libqlsdm.so
  serves qlogic-a qlogic-b
  lacks VBXFC_GetAdapterAttributes2
  fail attributes qlogic-b
)");
    const Json devices = RunCtlJson(host, {"devices"});
    ASSERT_EQ(devices.at("adapters").size(), 2u);
    const Json& a = devices.at("adapters").at(0);
    EXPECT_EQ(a.at("identity_source"), "none");
    EXPECT_TRUE(a.at("pci_location").is_null());
    EXPECT_EQ(a.at("pci_id"), "N/A");
    EXPECT_EQ(a.at("device_id"), "1077.015d");
    EXPECT_EQ(devices.at("adapters").at(1).at("model"), "Undefined");
    EXPECT_NE(RunCtl(host, {"devices", "--json"}).err.find("MRA get returned failed status!"), std::string::npos);
}

TEST_F(DevicesTest, HostWithoutLibrariesListsNothing) {
    SimHost host = SimHost::FromFile("empty");
    EXPECT_EQ(RunCtlJson(host, {"devices"}).at("adapters"), Json::array());
}

}  // namespace
}  // namespace fcfw::test
