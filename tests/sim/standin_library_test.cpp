// The stand-in vendor library as a caller sees it: loaded with dlopen,
// registered through HBA_RegisterLibrary, read back through the FC-HBA
// handlers and the VBXFC_ vendor functions.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "hba/fchba_types.h"
#include "sim/testsupport/standin_library.h"

namespace {

using fcfw::sim::StandinLibrary;

// The record layouts every caller relies on, in this build's word width.
static_assert(sizeof(HbaAdapterAttributes) == 2192, "adapter attributes");
// The port record and the statistics record have fixed sizes that callers copy as is.
static_assert(sizeof(HbaPortAttributes) == 632, "port attributes");
static_assert(sizeof(HbaPortStatistics) == 120, "port statistics");
static_assert(sizeof(AdapterAttributes2) == 2200, "AdapterAttributes2");
// NodeWWN sits 640 bytes into the adapter record.
static_assert(offsetof(HbaAdapterAttributes, NodeWWN) == 640, "NodeWWN");
// AdapterAttributes2 begins with the standard 2192-byte record, so NodeWWN keeps its offset of
// 640.
static_assert(offsetof(AdapterAttributes2, standard.NodeWWN) == 640, "AdapterAttributes2 NodeWWN");
// The vendor fields follow the standard record: SubsystemIds is 4 bytes at 2192, PciBus at 2196,
// PciFunction at 2197, and a 2-byte PciDomain at 2198, giving 2200 in all.
static_assert(offsetof(AdapterAttributes2, SubsystemIds) == 2192, "SubsystemIds");
static_assert(offsetof(AdapterAttributes2, PciBus) == 2196, "PciBus");
static_assert(offsetof(AdapterAttributes2, PciFunction) == 2197, "PciFunction");
static_assert(offsetof(AdapterAttributes2, PciDomain) == 2198, "PciDomain");
// The table is exactly 24 pointer-sized slots, which is 192 bytes with 8-byte pointers.
static_assert(sizeof(HbaEntryPoints) == 24 * sizeof(void*), "24 entry points");

// The quoted Manufacturer keeps its trailing spaces and tab. The statistics line gives 15 values
// in field order, the last one -1. The second port sets only TxFrames, and qlogic-b lists no
// ports. The pci line gives domain:bus:device.function, then the device ids, then the subsystem
// vendor and device ids. Handle numbering starts at 0x100.
const char* const kHost = R"(
adapter qlogic-a
  Manufacturer "QLogic   \t"
  Model QLE2562
  NodeWWN 20:00:00:1b:32:8a:5c:10
  OptionROMVersion 2.02
  FirmwareVersion 5.03.02
  VendorSpecificID 0x015d1077
  pci 0000:05:00.1 1077:2532 1077:015d
  port
    PortWWN 21:00:00:1b:32:8a:5c:10
    PortType 5
    PortSpeed 0x10
    statistics 1 2 3 4 5 6 7 8 9 10 11 12 13 14 -1
  port
    PortWWN 21:01:00:1b:32:8a:5c:10
    TxFrames 77
adapter qlogic-b
  Model QLE2560
  NodeWWN 20:00:00:1b:32:8a:5c:20
  pci 0001:0a:00.0 1077:2532 1077:0163
library /usr/lib/libqlsdm.so
  serves qlogic-a qlogic-b
  handle-base 0x100
)";

// Prints the eight bytes as colon-separated lower-case hex, the notation the fixture uses. That is
// 23 characters, which fit in the 32-byte buffer.
std::string Wwn(const HbaWwn& w) {
    char text[32];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x:%02x:%02x", w.wwn[0], w.wwn[1], w.wwn[2], w.wwn[3],
                  w.wwn[4], w.wwn[5], w.wwn[6], w.wwn[7]);
    return text;
}

TEST(StandinLibrary, ReportsFixtureThroughFcHbaEntryPoints) {
    StandinLibrary lib(kHost, "/usr/lib/libqlsdm.so");
    ASSERT_NE(lib.Open(), nullptr) << dlerror();
    auto reg = lib.Symbol<HbaRegisterLibraryFn>("HBA_RegisterLibrary");
    ASSERT_NE(reg, nullptr);
    HbaEntryPoints t;
    std::memset(&t, 0xAA, sizeof t);
    ASSERT_EQ(reg(&t), 0u);
    EXPECT_NE(t.GetVersionHandler(), 0u);
    EXPECT_EQ(t.LoadLibraryHandler(), 0u);
    ASSERT_EQ(t.GetNumberOfAdaptersHandler(), 2u);
    ASSERT_NE(t.ReadCapacityHandler, nullptr);  // every slot filled

    char name[256];
    ASSERT_EQ(t.GetAdapterNameHandler(1, name), 0u);
    EXPECT_STREQ(name, "qlogic-b");
    // With two adapters, index 2 is out of range.
    EXPECT_EQ(t.GetAdapterNameHandler(2, name), kHbaStatusIllegalIndex);
    ASSERT_EQ(t.GetAdapterNameHandler(0, name), 0u);
    HbaHandle h = t.OpenAdapterHandler(name);
    // qlogic-a is index 0, so it gets the handle base of 0x100 itself.
    EXPECT_EQ(h, 0x100u);
    char unknown[] = "nobody";
    // A name the library does not serve gets handle 0.
    EXPECT_EQ(t.OpenAdapterHandler(unknown), 0u);

    HbaAdapterAttributes a;
    ASSERT_EQ(t.GetAdapterAttributesHandler(h, &a), 0u);
    // The quoted value is reported verbatim, including its trailing whitespace.
    EXPECT_STREQ(a.Manufacturer, "QLogic   \t");
    EXPECT_STREQ(a.Model, "QLE2562");
    EXPECT_STREQ(a.OptionROMVersion, "2.02");
    EXPECT_EQ(Wwn(a.NodeWWN), "20:00:00:1b:32:8a:5c:10");
    // The count comes from the two "port" lines.
    EXPECT_EQ(a.NumberOfPorts, 2u);
    EXPECT_EQ(a.VendorSpecificID, 0x015d1077u);

    HbaPortAttributes p;
    ASSERT_EQ(t.GetAdapterPortAttributesHandler(h, 0, &p), 0u);
    EXPECT_EQ(Wwn(p.PortWWN), "21:00:00:1b:32:8a:5c:10");
    EXPECT_EQ(Wwn(p.NodeWWN), "20:00:00:1b:32:8a:5c:10");  // the adapter's, unless given
    EXPECT_EQ(p.PortType, 5u);
    EXPECT_EQ(p.PortSpeed, 0x10u);
    EXPECT_EQ(t.GetAdapterPortAttributesHandler(h, 2, &p), kHbaStatusIllegalIndex);

    HbaPortStatistics s;
    ASSERT_EQ(t.GetPortStatisticsHandler(h, 0, &s), 0u);
    // The values are taken in order. The 1st gives SecondsSinceLastReset, the 14th
    // InvalidTxWordCount, and the 15th, which is -1, gives InvalidCRCCount.
    EXPECT_EQ(s.SecondsSinceLastReset, 1);
    EXPECT_EQ(s.InvalidTxWordCount, 14);
    EXPECT_EQ(s.InvalidCRCCount, -1);
    ASSERT_EQ(t.GetPortStatisticsHandler(h, 1, &s), 0u);
    // A port that sets only TxFrames reports 0 for every other counter.
    EXPECT_EQ(s.TxFrames, 77);
    EXPECT_EQ(s.RxFrames, 0);

    t.CloseAdapterHandler(h);
    EXPECT_EQ(t.GetAdapterAttributesHandler(h, &a), kHbaStatusInvalidHandle);  // closed
    EXPECT_EQ(t.FreeLibraryHandler(), 0u);
    lib.Close();

    std::vector<std::string> calls = lib.TraceCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "dlopen");
    EXPECT_EQ(calls[1], "HBA_RegisterLibrary() -> 0");
    EXPECT_EQ(calls.back(), "dlclose open-handles=0 vbxfc-open-handles=0");
}

// The vendor path on its own: it is loaded, opened and read without HBA_RegisterLibrary.
TEST(StandinLibrary, ReportsPciIdentityThroughVbxfcFunctions) {
    StandinLibrary lib(kHost, "/usr/lib/libqlsdm.so");
    ASSERT_NE(lib.Open(), nullptr) << dlerror();
    auto load = lib.Symbol<VbxfcLoadLibraryFn>("VBXFC_LoadLibrary");
    auto count = lib.Symbol<VbxfcGetNumberOfAdaptersFn>("VBXFC_GetNumberOfAdapters");
    auto get_name = lib.Symbol<VbxfcGetAdapterNameFn>("VBXFC_GetAdapterName");
    auto open = lib.Symbol<VbxfcOpenAdapterFn>("VBXFC_OpenAdapter");
    auto attributes2 = lib.Symbol<VbxfcGetAdapterAttributes2Fn>("VBXFC_GetAdapterAttributes2");
    auto close = lib.Symbol<VbxfcCloseAdapterFn>("VBXFC_CloseAdapter");
    auto free_library = lib.Symbol<VbxfcFreeLibraryFn>("VBXFC_FreeLibrary");
    ASSERT_TRUE(load && count && get_name && open && attributes2 && close && free_library);

    ASSERT_EQ(load(), 0);
    ASSERT_EQ(count(), 2);
    char name[256];
    ASSERT_EQ(get_name(1, name), 0);
    uint32_t h = open(name);
    ASSERT_NE(h, 0u);
    AdapterAttributes2 r;
    // Filling the record with 0xAA makes any field the call leaves unwritten fail its check.
    // PciFunction 0 then proves the field was written.
    std::memset(&r, 0xAA, sizeof r);
    ASSERT_EQ(attributes2(h, &r), 0);
    EXPECT_STREQ(r.standard.Model, "QLE2560");
    EXPECT_EQ(Wwn(r.standard.NodeWWN), "20:00:00:1b:32:8a:5c:20");
    EXPECT_EQ(r.SubsystemIds, 0x01631077u);  // subsystem vendor low, subsystem device high
    // These come from "0001:0a:00.0": domain 1, bus 0x0a, function 0.
    EXPECT_EQ(r.PciDomain, 1);
    EXPECT_EQ(r.PciBus, 0x0a);
    EXPECT_EQ(r.PciFunction, 0);
    close(h);
    free_library();
    lib.Close();
    // The vendor handle was closed, so both counts are zero at unload.
    EXPECT_EQ(lib.TraceCalls().back(), "dlclose open-handles=0 vbxfc-open-handles=0");
}

// qlogic-b is opened and never closed, and the library is never freed. The unload entry then shows
// one FC-HBA handle still open.
TEST(StandinLibrary, TraceShowsHandlesLeftOpenAtUnload) {
    StandinLibrary lib(kHost, "/usr/lib/libqlsdm.so");
    ASSERT_NE(lib.Open(), nullptr);
    HbaEntryPoints t{};
    ASSERT_EQ(lib.Symbol<HbaRegisterLibraryFn>("HBA_RegisterLibrary")(&t), 0u);
    char name[] = "qlogic-b";
    // Base 0x100 plus index 1 gives 0x101, even though qlogic-b is the first adapter opened.
    EXPECT_EQ(t.OpenAdapterHandler(name), 0x101u);
    lib.Close();
    EXPECT_EQ(lib.TraceCalls().back(), "dlclose open-handles=1 vbxfc-open-handles=0");
}

}  // namespace
