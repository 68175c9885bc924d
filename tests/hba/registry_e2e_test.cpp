// The FC-HBA registry on simulated hosts: how /etc/hba.conf lines become
// library rows, how adapters are numbered across libraries, the table limits
// and the handle rules. The real fcfw runs on each host; the probe
// shows the tables it builds.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>

#include "tests/hba/discovery_host.h"

namespace fcfw::test {
namespace {

// Every adapter shares one NodeWWN, so the model "M-<id>" is what tells records apart in the
// inventory checks.
std::string Adapter(const std::string& id) {
    return "adapter " + id + "\n  NodeWWN 20:00:00:00:00:00:00:01\n  Model M-" + id + "\n";
}

// extra must be whole indented lines ending in a newline, such as "  fail load\n".
std::string Library(const std::string& path, const std::string& serves, const std::string& extra = "") {
    return "library " + path + "\n  serves " + serves + "\n" + extra;
}

using RegistryE2E = SimHostTest;

TEST_F(RegistryE2E, ConfigurationQuirksAndNumberingAcrossLibraries) {
    // hba.conf's text is a quoted string with \n, \t and \r escaped. It mixes a comment, a blank
    // line, tab-and-space separation, a CRLF line, a path containing "-", a one-token line, a
    // missing library and a last row. Both the cut path libqlsdm_c and the full one are defined,
    // each serving its own adapter, so the trace shows which is loaded; the last library serves
    // qlogic-a0 again.
    SimHost host = SimHost::FromText(
        std::string("hba.conf \"# FC-HBA libraries\\n\\n"
                    "qlogic\\t   /usr/lib/fc/libqlsdm_a.so\\n"
                    "crlf /usr/lib/fc/libqlsdm_b.so\\r\\n"
                    "dash /usr/lib/fc/libqlsdm_c-x86_64.so\\n"
                    "onetoken\\n"
                    "missing /usr/lib/fc/absent.so\\n"
                    "last /usr/lib/fc/libqlsdm_d.so\\n\"\n") +
        Adapter("qlogic-a0") + Adapter("qlogic-a1") + Adapter("qlogic-b0") + Adapter("qlogic-c0") +
        Adapter("qlogic-x0") + Adapter("qlogic-d0") + Adapter("qlogic-d1") + Adapter("qlogic-d2") +
        Library("/usr/lib/fc/libqlsdm_a.so", "qlogic-a0 qlogic-a1") +
        Library("/usr/lib/fc/libqlsdm_b.so", "qlogic-b0") + Library("/usr/lib/fc/libqlsdm_c", "qlogic-c0") +
        Library("/usr/lib/fc/libqlsdm_c-x86_64.so", "qlogic-x0") +
        Library("/usr/lib/fc/libqlsdm_d.so", "qlogic-d0 qlogic-d1 qlogic-d2 qlogic-a0") + kPackage);

    fcfw::sim::CommandResult run = RunFcfw(host, {"/s"});
    EXPECT_EQ(run.status, 3) << run.out << run.err;
    // The missing library does not stop discovery from finding adapters.
    EXPECT_EQ(host.Log().find("No supported adapters"), std::string::npos) << host.Log();
    // The path cut at "-" is the one loaded; the full one never is.
    EXPECT_EQ(CountCalls(host.TraceCalls("/usr/lib/fc/libqlsdm_c"), "dlopen"), 1);
    EXPECT_TRUE(host.TraceCalls("/usr/lib/fc/libqlsdm_c-x86_64.so").empty());
    EXPECT_TRUE(EveryLoadUnloaded(host));

    RegistryView view = ProbeRegistry(host);
    // Five rows: the comment, the blank line and the one-token line give none, while the missing
    // library's line keeps a row.
    ASSERT_EQ(view.libraries.size(), 5u);
    const struct {
        int row;
        const char* name;
        const char* path;
        const char* status;
    } kRows[] = {
        {0, "qlogic", "/usr/lib/fc/libqlsdm_a.so", "Loaded"},
        {1, "crlf", "/usr/lib/fc/libqlsdm_b.so", "Loaded"},
        {2, "dash", "/usr/lib/fc/libqlsdm_c", "Loaded"},
        {3, "missing", "/usr/lib/fc/absent.so", "NotLoaded"},  // keeps its row
        {4, "last", "/usr/lib/fc/libqlsdm_d.so", "Loaded"},
    };
    for (const auto& row : kRows) {
        // SCOPED_TRACE labels any failure in this iteration with its row.
        SCOPED_TRACE(row.row);
        EXPECT_EQ(view.libraries[row.row].name, row.name);
        EXPECT_EQ(view.libraries[row.row].path, row.path);
        EXPECT_EQ(view.libraries[row.row].status, row.status);
    }
    // A handle holds the library's row in its high 16 bits and the adapter's place in that
    // library, counted from 1, in the low bits: row 4's third adapter gets 4 << 16 | 3 = 0x40003.
    // qlogic-x0 has no entry, since its library path is never loaded.
    const struct {
        const char* name;
        int library;
        const char* handle;
    } kAdapters[] = {
        {"qlogic-a0", 0, "0x1"},
        {"qlogic-a1", 0, "0x2"},
        {"qlogic-b0", 1, "0x10001"},
        {"qlogic-c0", 2, "0x20001"},
        {"qlogic-d0", 4, "0x40001"},
        {"qlogic-d1", 4, "0x40002"},
        {"qlogic-d2", 4, "0x40003"},
        // A name already in the table opens the first row's adapter.
        {"qlogic-a0", 4, "0x1"},
    };
    ASSERT_EQ(view.adapters.size(), 8u);
    for (std::size_t i = 0; i < view.adapters.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(view.adapters[i].name, kAdapters[i].name);
        EXPECT_EQ(view.adapters[i].library, kAdapters[i].library);
        EXPECT_EQ(view.adapters[i].handle, kAdapters[i].handle);
    }

    // Compared as a whole map, so a missing or extra check fails just as a wrong value does.
    const std::map<std::string, std::string> kChecks = {
        {"name-past-end", "6"},
        {"open-unknown", "0x0"},
        {"attributes-row-32", "3"},
        {"attributes-after-free", "1"},
    };
    EXPECT_EQ(view.checks, kChecks);

    // The inventory keeps the same order.
    std::vector<Record> records = ProbeInventory(host);
    ASSERT_EQ(records.size(), 8u);
    // The last record's model is M-qlogic-a0, matching the duplicate name opening row 0's adapter.
    for (std::size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(records[i]["Model"], std::string("M-") + kAdapters[i].name);
}

// A library takes part only when it registers, reports a version and starts;
// one that was opened but does not is unloaded before the next line is read.
TEST_F(RegistryE2E, LibrariesThatDoNotStartAreUnloadedAtOnce) {
    // Each variant names a library and the lines that make one step of starting fail; "good" adds
    // none and comes last, so every failing library has a successor in conf order.
    const char* const kVariants[][2] = {
        {"register", "  fail register\n"},
        {"version", "  fail version\n"},
        {"load", "  fail load\n"},
        {"noversion", "  null-slot GetVersionHandler\n"},
        {"noload", "  null-slot LoadLibraryHandler\n"},
        {"nosymbol", "  lacks HBA_RegisterLibrary\n"},
        {"good", ""},
    };
    std::string conf, libraries, adapters;
    for (const auto& v : kVariants) {
        std::string path = std::string("/usr/lib/fc/libqlsdm_") + v[0] + ".so";
        std::string id = std::string("qlogic-") + v[0];
        // conf is spliced into a quoted hba.conf string below, so its newlines are written as the
        // escape \n.
        conf += std::string(v[0]) + " " + path + "\\n";
        adapters += Adapter(id);
        libraries += Library(path, id, v[1]);
    }
    SimHost host = SimHost::FromText("hba.conf \"" + conf + "\"\n" + adapters + libraries + kPackage);

    EXPECT_EQ(RunFcfw(host, {"/s"}).status, 3);
    std::vector<fcfw::sim::TraceLine> trace = host.Trace();
    // Pairs each failing library with the one after it; "good" only ever appears as the successor.
    for (std::size_t i = 0; i + 1 < std::size(kVariants); ++i) {
        std::string path = std::string("/usr/lib/fc/libqlsdm_") + kVariants[i][0] + ".so";
        std::string next = std::string("/usr/lib/fc/libqlsdm_") + kVariants[i + 1][0] + ".so";
        SCOPED_TRACE(path);
        // trace.size() marks "not found"; if no unload is found, the EXPECT_LT below fails,
        // because no index is less than it.
        std::size_t unload = trace.size(), next_load = trace.size();
        for (std::size_t t = 0; t < trace.size(); ++t) {
            // Only the first dlclose of this library is kept, matched by prefix since the call
            // text can carry more after it.
            if (trace[t].library == path && trace[t].call.rfind("dlclose", 0) == 0 && unload == trace.size())
                unload = t;
            if (trace[t].library == next && trace[t].call == "dlopen" && next_load == trace.size()) next_load = t;
        }
        // The failing library must be unloaded before the next line's library is opened.
        EXPECT_LT(unload, next_load);
        EXPECT_EQ(CountCalls(host.TraceCalls(path), "dlopen"), 1);
        // No HBA_FreeLibrary call returning 0 is traced for a library that did not start.
        EXPECT_EQ(CountCalls(host.TraceCalls(path), "HBA_FreeLibrary() -> 0"), 0);
    }

    RegistryView view = ProbeRegistry(host);
    ASSERT_EQ(view.libraries.size(), std::size(kVariants));
    // Every failing variant keeps its row as NotLoaded; only row 6 loads.
    for (std::size_t row = 0; row + 1 < std::size(kVariants); ++row)
        EXPECT_EQ(view.libraries[int(row)].status, "NotLoaded") << kVariants[row][0];
    EXPECT_EQ(view.libraries[6].status, "Loaded");
    ASSERT_EQ(view.adapters.size(), 1u);
    EXPECT_EQ(view.adapters[0].name, "qlogic-good");
    EXPECT_EQ(view.adapters[0].library, 6);
}

// 511-character pieces, a 63-character library name, and no row past the 32nd.
TEST_F(RegistryE2E, LongLinesLongNamesAndTheThirtyThirdLibrary) {
    // "#" plus 510 x's is exactly 511 characters, so the line is read in pieces and "piece
    // /usr/lib/fc/libqlsdm_p.so" becomes a line of its own, row 0.
    std::string conf = "#" + std::string(510, 'x') + "piece /usr/lib/fc/libqlsdm_p.so\n";
    // A 70-character name, of which the first 63 characters are kept.
    conf += std::string(70, 'n') + " /usr/lib/fc/libqlsdm_n.so\n";
    // Rows 2 to 30 name a missing library, filling the table so that row31 lands in the last row,
    // 31, and row32 would be a 33rd.
    for (int row = 2; row < 31; ++row) conf += "absent" + std::to_string(row) + " /usr/lib/fc/none.so\n";
    conf += "row31 /usr/lib/fc/libqlsdm_31.so\n";
    conf += "row32 /usr/lib/fc/libqlsdm_32.so\n";
    SimHost host = SimHost::FromText(
        "hba.conf <<END\n" + conf + "END\n" + Adapter("qlogic-p") + Adapter("qlogic-n") + Adapter("qlogic-31") +
        Adapter("qlogic-32") + Library("/usr/lib/fc/libqlsdm_p.so", "qlogic-p") +
        Library("/usr/lib/fc/libqlsdm_n.so", "qlogic-n") + Library("/usr/lib/fc/libqlsdm_31.so", "qlogic-31") +
        Library("/usr/lib/fc/libqlsdm_32.so", "qlogic-32") + kPackage);

    EXPECT_EQ(RunFcfw(host, {"/s"}).status, 3);
    // The 33rd line's library is never opened.
    EXPECT_TRUE(host.TraceCalls("/usr/lib/fc/libqlsdm_32.so").empty());
    EXPECT_TRUE(EveryLoadUnloaded(host));

    RegistryView view = ProbeRegistry(host);
    ASSERT_EQ(view.libraries.size(), 32u);
    EXPECT_EQ(view.libraries[0].name, "piece");
    EXPECT_EQ(view.libraries[0].status, "Loaded");
    EXPECT_EQ(view.libraries[1].name, std::string(63, 'n'));
    EXPECT_EQ(view.libraries[1].status, "Loaded");
    EXPECT_EQ(view.libraries[31].name, "row31");
    EXPECT_EQ(view.libraries[31].status, "Loaded");
    ASSERT_EQ(view.adapters.size(), 3u);
    EXPECT_EQ(view.adapters[2].name, "qlogic-31");
    // Row 31 is 0x1f, so its first adapter's handle is 0x1f << 16 | 1 = 0x1f0001.
    EXPECT_EQ(view.adapters[2].handle, "0x1f0001");
}

// The adapter table holds 64 rows; a library reporting more is cut there and
// is not asked for the names it could not store.
TEST_F(RegistryE2E, AdapterCountCutAtTheTable) {
    std::string text = "hba.conf \"ql /usr/lib/libqlsdm.so\\n\"\n";
    std::string serves;
    // 70 adapters for a table of 64.
    for (int i = 0; i < 70; ++i) {
        std::string id = "qlogic-" + std::to_string(i);
        text += Adapter(id);
        serves += " " + id;
    }
    SimHost host = SimHost::FromText(text + Library("/usr/lib/libqlsdm.so", serves) + kPackage);

    EXPECT_EQ(RunFcfw(host, {"/s"}).status, 3);
    std::vector<std::string> calls = host.TraceCalls("/usr/lib/libqlsdm.so");
    // Indexes 0 to 63 fill the 64 rows; index 64 is never asked for.
    EXPECT_EQ(CountCalls(calls, "HBA_GetAdapterName(63) -> 0 \"qlogic-63\""), 1);
    EXPECT_EQ(CountCalls(calls, "HBA_GetAdapterName(64) -> 0 \"qlogic-64\""), 0);
    EXPECT_TRUE(EveryLoadUnloaded(host));

    RegistryView view = ProbeRegistry(host);
    ASSERT_EQ(view.adapters.size(), 64u);
    EXPECT_EQ(view.adapters[63].name, "qlogic-63");
}

// A library's own adapter handle is kept at its full width: handles past
// 16 bits reach the library unchanged. The combined handle keeps the row in
// its high 16 bits; where the library handle's low 16 bits would make it 0
// ("no adapter open") or another open adapter's, other low bits are taken.
TEST_F(RegistryE2E, LibraryHandlesBeyondSixteenBits) {
    // Library 0 hands out 0x10000 for qlogic-h0; library 1 hands out 0x1ffff for qlogic-h1 and
    // then 0x20000 for qlogic-h2.
    SimHost host =
        SimHost::FromText(std::string("hba.conf <<END\nrow0 /usr/lib/fc/libqlsdm_0.so\nrow1 /usr/lib/fc/libqlsdm_1.so\n"
                                      "row2 /usr/lib/fc/libqlsdm_2.so\nEND\n") +
                          Adapter("qlogic-h0") + Adapter("qlogic-h1") + Adapter("qlogic-h2") + Adapter("qlogic-ok") +
                          Library("/usr/lib/fc/libqlsdm_0.so", "qlogic-h0", "  handle-base 0x10000\n") +
                          Library("/usr/lib/fc/libqlsdm_1.so", "qlogic-h1 qlogic-h2", "  handle-base 0x1ffff\n") +
                          Library("/usr/lib/fc/libqlsdm_2.so", "qlogic-ok") + kPackage);

    fcfw::sim::CommandResult run = RunFcfw(host, {"/s"});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(EveryLoadUnloaded(host));

    std::vector<std::string> row0 = host.TraceCalls("/usr/lib/fc/libqlsdm_0.so");
    // qlogic-h0 is opened twice and closed twice, each time with the library's own full handle
    // 0x10000.
    EXPECT_EQ(CountCalls(row0, "HBA_OpenAdapter(\"qlogic-h0\") -> 0x10000"), 2);
    EXPECT_EQ(CountCalls(row0, "HBA_GetAdapterAttributes(0x10000) -> 0"), 1);
    EXPECT_EQ(CountCalls(row0, "HBA_CloseAdapter(0x10000)"), 2);
    // At unload the library reports no handles still open.
    EXPECT_EQ(CountCalls(row0, "dlclose open-handles=0 vbxfc-open-handles=0"), 1);
    std::vector<std::string> row1 = host.TraceCalls("/usr/lib/fc/libqlsdm_1.so");
    EXPECT_EQ(CountCalls(row1, "HBA_GetAdapterAttributes(0x1ffff) -> 0"), 1);
    // qlogic-h2's library handle 0x20000 reaches the library unchanged, though its low 16 bits are
    // 0.
    EXPECT_EQ(CountCalls(row1, "HBA_GetAdapterAttributes(0x20000) -> 0"), 1);

    RegistryView view = ProbeRegistry(host);
    ASSERT_EQ(view.adapters.size(), 4u);
    // Row 0 with low bits 0x0000 would give 0, "no adapter open", so other low bits are taken:
    // 0x1.
    EXPECT_EQ(view.adapters[0].handle, "0x1");
    // Row 1 with qlogic-h1's low bits 0xffff gives 0x1ffff.
    EXPECT_EQ(view.adapters[1].handle, "0x1ffff");
    // Row 1 with qlogic-h2's low bits 0x0000 gives 0x10000, which is neither 0 nor another
    // adapter's handle, so it stands.
    EXPECT_EQ(view.adapters[2].handle, "0x10000");
    // Row 2's first adapter: 2 << 16 | 1.
    EXPECT_EQ(view.adapters[3].handle, "0x20001");

    std::vector<Record> records = ProbeInventory(host);
    ASSERT_EQ(records.size(), 4u);
    const char* models[] = {"M-qlogic-h0", "M-qlogic-h1", "M-qlogic-h2", "M-qlogic-ok"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(records[i]["Model"], models[i]) << i;
}

// A library that reports 0xFFFFFFFF ports for an adapter, with handles past
// 16 bits: discovery is not asked for four billion ports. The adapter is
// named on standard error and left out; the others are found as usual.
TEST_F(RegistryE2E, AbsurdPortCountLeavesTheAdapterOut) {
    // qlogic-many reports 0xFFFFFFFF ports and describes one; qlogic-two describes two. With
    // handles starting at 0xFFFF0000, the port calls below show qlogic-many at 0xffff0000 and
    // qlogic-two at 0xffff0001.
    SimHost host = SimHost::FromText(
        std::string("hba.conf \"ql /usr/lib/libqlsdm.so\\n\"\n") + Adapter("qlogic-many") +
        "  NumberOfPorts 0xFFFFFFFF\n  port\n" + Adapter("qlogic-two") + "  port\n  port\n" +
        Library("/usr/lib/libqlsdm.so", "qlogic-many qlogic-two", "  handle-base 0xFFFF0000\n") + kPackage);

    fcfw::sim::CommandResult run = RunFcfw(host, {"/s", "/d", "report.xml"});
    EXPECT_EQ(run.status, 3);
    // 0xFFFFFFFF is 4,294,967,295, above the limit of 256 that the message names.
    EXPECT_EQ(run.err, "fcfw: adapter 'qlogic-many' reports 4294967295 ports, more than 256: left out of discovery\n");
    std::vector<std::string> calls = host.TraceCalls("/usr/lib/libqlsdm.so");
    // No port of qlogic-many is asked for.
    EXPECT_EQ(CountCalls(calls, "HBA_GetAdapterPortAttributes(0xffff0000, 0) -> 0"), 0);
    // qlogic-two's second port, index 1, is asked for exactly once.
    EXPECT_EQ(CountCalls(calls, "HBA_GetAdapterPortAttributes(0xffff0001, 1) -> 0"), 1);
    EXPECT_TRUE(EveryLoadUnloaded(host));

    std::vector<Record> records = ProbeInventory(host);
    // Only qlogic-two reaches the inventory.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["Model"], "M-qlogic-two");
}

}  // namespace
}  // namespace fcfw::test
