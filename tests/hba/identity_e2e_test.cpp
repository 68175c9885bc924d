// The vendor identity (PCI subsystem IDs and location) of each adapter, read
// through the FC-HBA library that serves it or by loading the vendor's
// library directly, seen in the stand-ins' trace of a real fcfw run and in
// the inventory records.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/hba/discovery_host.h"

namespace fcfw::test {
namespace {

using IdentityE2E = SimHostTest;

std::vector<std::string> Libraries(const SimHost& host) {
    std::vector<std::string> lines;
    for (const auto& t : host.Trace()) lines.push_back(t.library + " " + t.call);
    return lines;
}

std::size_t Position(const std::vector<std::string>& lines, const std::string& line, int nth = 1) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == line && --nth == 0) return i;
    return lines.size();
}

// Every adapter kept the subsystem IDs of its VendorSpecificID attribute and,
// searched at location 0, got no PCI identity.
void ExpectAttributeIdentities(SimHost& host, const std::vector<std::string>& subsystems) {
    std::vector<Record> records = ProbeInventory(host);
    ASSERT_EQ(records.size(), subsystems.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i]["SubsystemId"], subsystems[i]);
        EXPECT_EQ(records[i]["PciId"], "N/A");
    }
}

TEST_F(IdentityE2E, ServingLibraryOrOneUnloadAndReloadAroundTheDirectLoad) {
    SimHost host = SimHost::FromFile("mixed");
    // The package's engine flashes the QLogic adapters that need it.
    EXPECT_EQ(RunFcfw(host, {"/s"}).status, 1);

    const char* const kRegistry[] = {"/usr/lib/qlogic/libqlsdm.so", "/usr/lib/bfahbaapi.so", "/usr/lib/libemsdm.so",
                                     "/usr/lib/libfchba_generic.so"};
    // Only the adapter behind the generic library needs the direct load.
    for (const char* library : kRegistry) {
        SCOPED_TRACE(library);
        std::vector<std::string> calls = host.TraceCalls(library);
        EXPECT_EQ(CountCalls(calls, "dlopen"), 2);
        EXPECT_EQ(CountCalls(calls, "HBA_FreeLibrary() -> 0"), 2);
    }
    std::vector<std::string> served = host.TraceCalls("/usr/lib/qlogic/libqlsdm.so");
    EXPECT_EQ(CountCalls(served, "VBXFC_GetAdapterAttributes2(0x1) -> 0"), 1);
    EXPECT_EQ(CountCalls(served, "VBXFC_GetAdapterAttributes2(0x2) -> 0"), 1);

    const std::string direct = "/usr/lib64/libqlsdm-x86_64.so";
    std::vector<std::string> expected = {
        "dlopen",
        "VBXFC_LoadLibrary() -> 0",
        "VBXFC_GetNumberOfAdapters() -> 1",
        "VBXFC_GetAdapterName(0) -> 0 \"qlogic-qle2460-0\"",
        "VBXFC_OpenAdapter(\"qlogic-qle2460-0\") -> 0x1",
        "VBXFC_GetAdapterAttributes2(0x1) -> 0",
        "VBXFC_CloseAdapter(0x1)",
        "VBXFC_FreeLibrary()",
        "dlclose open-handles=0 vbxfc-open-handles=0",
    };
    EXPECT_EQ(host.TraceCalls(direct), expected);
    EXPECT_TRUE(host.TraceCalls("/usr/lib/libqlsdm.so").empty());  // the first path is absent

    // The registry is let go before the direct load and loaded again after it.
    std::vector<std::string> lines = Libraries(host);
    std::size_t direct_load = Position(lines, direct + " dlopen");
    std::size_t direct_unload = Position(lines, direct + " VBXFC_FreeLibrary()");
    for (const char* library : kRegistry) {
        SCOPED_TRACE(library);
        EXPECT_LT(Position(lines, std::string(library) + " dlclose open-handles=0 vbxfc-open-handles=0"), direct_load);
        std::size_t reload = Position(lines, std::string(library) + " dlopen", 2);
        EXPECT_GT(reload, direct_unload);
        EXPECT_LT(reload, lines.size());
    }
    EXPECT_TRUE(EveryLoadUnloaded(host));

    std::vector<Record> records = ProbeInventory(host);
    ASSERT_EQ(records.size(), 5u);
    const struct {
        const char* pci_id;
        const char* subsystem_id;
    } kIdentities[] = {{"10772532", "1077015d"},
                       {"10772532", "1077015d"},
                       {"16570022", "16570022"},
                       {"10dff100", "10dff100"},
                       {"10772422", "10770138"}};
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i]["PciId"], kIdentities[i].pci_id);
        EXPECT_EQ(records[i]["SubsystemId"], kIdentities[i].subsystem_id);
    }
}

// Direct loads that find nothing: the vendor is decided by case-sensitive
// name tests, the paths are tried in order, the walk ends at its first
// failure, and every load is undone. The adapters keep the subsystem IDs of
// their VendorSpecificID attribute and get no PCI identity.
TEST_F(IdentityE2E, DirectLookupFailuresLeaveTheAttributeIdentity) {
    SimHost host = SimHost::FromText(std::string(R"(
hba.conf "generic /usr/lib/fc/libfchba.so\n"

adapter QLogic-Mixed
  NodeWWN 20:00:00:00:00:00:00:01
  VendorSpecificID 0x56781234
  pci 0000:05:00.0 1077:2532 1077:015d
adapter qlogic-w0
  NodeWWN 20:00:00:00:00:00:00:10
adapter qlogic-w1
  NodeWWN 20:00:00:00:00:00:00:11
adapter qlogic-w2
  NodeWWN 20:00:00:00:00:00:00:12
  VendorSpecificID 0x00021077
  pci 0000:06:00.0 1077:2532 1077:015d
adapter Emulex-e0
  NodeWWN 20:00:00:00:c9:00:00:01
  VendorSpecificID 0x000310df
  pci 0000:07:00.0 10df:f100 10df:f100

library /usr/lib/fc/libfchba.so
  serves QLogic-Mixed qlogic-w2 Emulex-e0
library /usr/lib64/bfahbaapi.so
  serves QLogic-Mixed
  fail vbxfc-wwn
library /usr/lib/libqlsdm.so
  serves qlogic-w0 qlogic-w1 qlogic-w2
  fail vbxfc-open qlogic-w1
library /lib/cim/libemsdm.so
  serves Emulex-e0
  lacks VBXFC_FreeLibrary
)") + kPackage);

    EXPECT_EQ(RunFcfw(host, {"/s"}).status, 3);
    // "QLogic" in mixed case is the third vendor, found at its second path;
    // the record's node WWN differs in the last byte only.
    std::vector<std::string> third = host.TraceCalls("/usr/lib64/bfahbaapi.so");
    EXPECT_EQ(CountCalls(third, "VBXFC_GetAdapterAttributes2(0x1) -> 0"), 1);
    EXPECT_EQ(CountCalls(third, "VBXFC_FreeLibrary()"), 1);
    // The second adapter fails to open: the third, which would match, is never reached.
    std::vector<std::string> qlogic = host.TraceCalls("/usr/lib/libqlsdm.so");
    EXPECT_EQ(CountCalls(qlogic, "VBXFC_OpenAdapter(\"qlogic-w1\") -> 0x0"), 1);
    EXPECT_EQ(CountCalls(qlogic, "VBXFC_GetAdapterName(2) -> 0 \"qlogic-w2\""), 0);
    EXPECT_EQ(CountCalls(qlogic, "VBXFC_FreeLibrary()"), 1);
    // A missing entry point: loaded and unloaded, never started.
    std::vector<std::string> emulex = {"dlopen", "dlclose open-handles=0 vbxfc-open-handles=0"};
    EXPECT_EQ(host.TraceCalls("/lib/cim/libemsdm.so"), emulex);
    // One unload and reload of the registry per direct lookup.
    EXPECT_EQ(CountCalls(host.TraceCalls("/usr/lib/fc/libfchba.so"), "dlopen"), 4);
    EXPECT_TRUE(EveryLoadUnloaded(host));

    ExpectAttributeIdentities(host, {"12345678", "10770002", "10df0003"});
}

// When the serving library is the vendor's own, a failure there ends the
// lookup: no direct load, no reload of the registry.
TEST_F(IdentityE2E, ServingLibraryFailuresEndTheLookup) {
    SimHost host = SimHost::FromText(std::string(R"(
hba.conf <<END
nosym	/usr/lib/fc/libqlsdm_nosym.so
fails	/usr/lib/fc/libqlsdm_fails.so
wwn	/usr/lib/fc/libqlsdm_wwn.so
END

adapter qlogic-nosym
  NodeWWN 20:00:00:00:00:00:00:01
  VendorSpecificID 0x00011077
  pci 0000:05:00.0 1077:2532 1077:015d
adapter qlogic-fails
  NodeWWN 20:00:00:00:00:00:00:02
  VendorSpecificID 0x00021077
  pci 0000:05:00.1 1077:2532 1077:015d
adapter qlogic-wwn
  NodeWWN 20:00:00:00:00:00:00:03
  VendorSpecificID 0x00031077
  pci 0000:06:00.0 1077:2532 1077:015d

library /usr/lib/fc/libqlsdm_nosym.so
  serves qlogic-nosym
  lacks VBXFC_GetAdapterAttributes2
library /usr/lib/fc/libqlsdm_fails.so
  serves qlogic-fails
  fail vbxfc-attributes
library /usr/lib/fc/libqlsdm_wwn.so
  serves qlogic-wwn
  fail vbxfc-wwn
library /usr/lib/libqlsdm.so
  serves qlogic-nosym qlogic-fails qlogic-wwn
)") + kPackage);

    EXPECT_EQ(RunFcfw(host, {"/s"}).status, 3);
    for (const char* library :
         {"/usr/lib/fc/libqlsdm_nosym.so", "/usr/lib/fc/libqlsdm_fails.so", "/usr/lib/fc/libqlsdm_wwn.so"})
        EXPECT_EQ(CountCalls(host.TraceCalls(library), "dlopen"), 1) << library;
    EXPECT_EQ(CountCalls(host.TraceCalls("/usr/lib/fc/libqlsdm_fails.so"), "VBXFC_GetAdapterAttributes2(0x1) -> 1"), 1);
    EXPECT_TRUE(host.TraceCalls("/usr/lib/libqlsdm.so").empty());
    EXPECT_TRUE(EveryLoadUnloaded(host));

    ExpectAttributeIdentities(host, {"10770001", "10770002", "10770003"});
}

}  // namespace
}  // namespace fcfw::test
