// Failure injection of the stand-in library: each "fail" point and each
// variant lacking a symbol, seen through the calls a caller makes.
#include <gtest/gtest.h>

#include <cstring>

#include "hba/fchba_types.h"
#include "sim/testsupport/standin_library.h"

namespace {

using fcfw::sim::StandinLibrary;

// Two adapters served by one library: qlogic-a has two ports and qlogic-b one port with no
// attributes. The text ends right after the "serves" line, so a directive appended with two spaces
// of indent falls inside the library block.
const char* const kAdapters = R"(
adapter qlogic-a
  NodeWWN 20:00:00:00:00:00:00:0a
  port
    PortWWN 21:00:00:00:00:00:00:0a
  port
    PortWWN 21:00:00:00:00:00:00:0b
adapter qlogic-b
  NodeWWN 20:00:00:00:00:00:00:0b
  port
library /usr/lib/libqlsdm.so
  serves qlogic-a qlogic-b
)";

}  // namespace

namespace {

// Calls of the stand-in after registration and load.
struct Loaded {
    StandinLibrary& lib;
    // Zero-initialised, so a slot that registration does not fill reads as null.
    HbaEntryPoints t{};
    // Starts non-zero so that a missing HBA_RegisterLibrary symbol counts the same as a failed
    // registration.
    HbaStatus registered = 1;

    // Only registers. LoadLibraryHandler is left to each check, so "fail load" can be seen at its
    // own call.
    explicit Loaded(StandinLibrary& l) : lib(l) {
        auto reg = lib.Symbol<HbaRegisterLibraryFn>("HBA_RegisterLibrary");
        if (reg) registered = reg(&t);
    }
    // Hands the handler a writable copy of name. The name, with its terminator, must fit in 256
    // bytes.
    HbaHandle Open(const char* name) {
        char buffer[256];
        std::strcpy(buffer, name);
        return t.OpenAdapterHandler(buffer);
    }
    // Looks up the vendor symbol on each call. A return of 0 means the open failed, as the "fail
    // vbxfc-open" case expects.
    uint32_t VbxfcOpen(const char* name) {
        char buffer[256];
        std::strcpy(buffer, name);
        return lib.Symbol<VbxfcOpenAdapterFn>("VBXFC_OpenAdapter")(buffer);
    }
    // Returns the vendor status, where 0 means the record was filled.
    int Attributes2(uint32_t handle, AdapterAttributes2& r) {
        return lib.Symbol<VbxfcGetAdapterAttributes2Fn>("VBXFC_GetAdapterAttributes2")(handle, &r);
    }
};

struct FailureCase {
    const char* directive;  // added to the library block
    void (*check)(Loaded&);
};

const FailureCase kFailures[] = {
    {"fail register", [](Loaded& l) { EXPECT_NE(l.registered, 0u); }},
    {"fail version", [](Loaded& l) { EXPECT_EQ(l.t.GetVersionHandler(), 0u); }},
    {"version 7", [](Loaded& l) { EXPECT_EQ(l.t.GetVersionHandler(), 7u); }},
    {"fail load", [](Loaded& l) { EXPECT_NE(l.t.LoadLibraryHandler(), 0u); }},
    {"fail name qlogic-b",
     [](Loaded& l) {
         char name[256];
         // Index 0 is qlogic-a, the first adapter in the "serves" order, so its name still
         // succeeds.
         EXPECT_EQ(l.t.GetAdapterNameHandler(0, name), 0u);
         EXPECT_EQ(l.t.GetAdapterNameHandler(1, name), kHbaStatusError);
     }},
    {"fail open qlogic-a",
     [](Loaded& l) {
         EXPECT_EQ(l.Open("qlogic-a"), 0u);
         // A handle is the handle base plus the adapter's index, whatever the order of opening. So
         // qlogic-b still gets 2 after qlogic-a's open failed.
         EXPECT_EQ(l.Open("qlogic-b"), 2u);
     }},
    {"fail attributes",
     [](Loaded& l) {
         HbaAdapterAttributes a;
         // The directive names no adapter, and here it fails for qlogic-b.
         EXPECT_EQ(l.t.GetAdapterAttributesHandler(l.Open("qlogic-b"), &a), kHbaStatusError);
     }},
    {"fail port-attributes qlogic-a 1",
     [](Loaded& l) {
         HbaPortAttributes p;
         HbaHandle h = l.Open("qlogic-a");
         // Only port index 1 of qlogic-a is set to fail, so port 0 still succeeds.
         EXPECT_EQ(l.t.GetAdapterPortAttributesHandler(h, 0, &p), 0u);
         EXPECT_EQ(l.t.GetAdapterPortAttributesHandler(h, 1, &p), kHbaStatusError);
     }},
    {"fail statistics qlogic-a",
     [](Loaded& l) {
         HbaPortStatistics s;
         EXPECT_EQ(l.t.GetPortStatisticsHandler(l.Open("qlogic-a"), 1, &s), kHbaStatusError);
         // qlogic-b is not named in the directive, so its statistics still come back.
         EXPECT_EQ(l.t.GetPortStatisticsHandler(l.Open("qlogic-b"), 0, &s), 0u);
     }},
    {"null-slot GetVersionHandler CloseAdapterHandler",
     [](Loaded& l) {
         // t started zeroed, so these hold whether registration writes null or leaves the slot
         // alone. LoadLibraryHandler shows that the other slots were still filled.
         EXPECT_EQ(l.t.GetVersionHandler, nullptr);
         EXPECT_EQ(l.t.CloseAdapterHandler, nullptr);
         EXPECT_NE(l.t.LoadLibraryHandler, nullptr);
     }},
    {"handle-base 0x10000", [](Loaded& l) { EXPECT_EQ(l.Open("qlogic-b"), 0x10001u); }},
    {"fail vbxfc-load", [](Loaded& l) { EXPECT_NE(l.lib.Symbol<VbxfcLoadLibraryFn>("VBXFC_LoadLibrary")(), 0); }},
    {"fail vbxfc-name qlogic-b",
     [](Loaded& l) {
         char name[256];
         auto get_name = l.lib.Symbol<VbxfcGetAdapterNameFn>("VBXFC_GetAdapterName");
         // As with the FC-HBA name, only the named adapter at index 1 fails.
         EXPECT_EQ(get_name(0, name), 0);
         EXPECT_NE(get_name(1, name), 0);
     }},
    {"fail vbxfc-open", [](Loaded& l) { EXPECT_EQ(l.VbxfcOpen("qlogic-a"), 0u); }},
    {"fail vbxfc-attributes qlogic-a",
     [](Loaded& l) {
         AdapterAttributes2 r;
         // The vendor open itself succeeds. Only the attributes call for qlogic-a fails.
         EXPECT_NE(l.Attributes2(l.VbxfcOpen("qlogic-a"), r), 0);
         EXPECT_EQ(l.Attributes2(l.VbxfcOpen("qlogic-b"), r), 0);
     }},
    {"fail vbxfc-wwn qlogic-a",
     [](Loaded& l) {
         AdapterAttributes2 r;
         // The call still reports success, while the WWN it returns is altered.
         ASSERT_EQ(l.Attributes2(l.VbxfcOpen("qlogic-a"), r), 0);
         EXPECT_EQ(r.standard.NodeWWN.wwn[7], 0x0b);  // 0x0a with its last bit flipped
         EXPECT_EQ(r.standard.NodeWWN.wwn[0], 0x20);
         HbaAdapterAttributes a;  // the FC-HBA view keeps the true WWN
         ASSERT_EQ(l.t.GetAdapterAttributesHandler(l.Open("qlogic-a"), &a), 0u);
         EXPECT_EQ(a.NodeWWN.wwn[7], 0x0a);
     }},
};

TEST(StandinFailures, EachInjectedFailureShowsAtItsCall) {
    for (const FailureCase& c : kFailures) {
        SCOPED_TRACE(c.directive);
        // The two spaces of indent place the directive in the library block, right after "serves".
        StandinLibrary lib(std::string(kAdapters) + "  " + c.directive + "\n", "/usr/lib/libqlsdm.so");
        ASSERT_NE(lib.Open(), nullptr) << dlerror();
        Loaded l(lib);
        // Every row except "fail register" needs a working registration before its check means
        // anything.
        if (std::string(c.directive) != "fail register") {
            ASSERT_EQ(l.registered, 0u);
        }
        c.check(l);
    }
}

// The third constructor argument names the one symbol that variant leaves out. Each of the eight
// symbols must be absent exactly when it is the one left out.
TEST(StandinFailures, VariantsLackExactlyTheirSymbol) {
    const char* const symbols[] = {
        "HBA_RegisterLibrary", "VBXFC_LoadLibrary",           "VBXFC_GetNumberOfAdapters", "VBXFC_GetAdapterName",
        "VBXFC_OpenAdapter",   "VBXFC_GetAdapterAttributes2", "VBXFC_CloseAdapter",        "VBXFC_FreeLibrary",
    };
    for (const char* lacking : symbols) {
        StandinLibrary lib(kAdapters, "/usr/lib/libqlsdm.so", lacking);
        ASSERT_NE(lib.Open(), nullptr) << dlerror();
        // void* is used only to test for presence, and the symbol is never called.
        for (const char* symbol : symbols)
            EXPECT_EQ(lib.Symbol<void*>(symbol) == nullptr, std::string(symbol) == lacking)
                << lacking << " variant, symbol " << symbol;
    }
}

TEST(StandinFailures, UnterminatedTextFieldsFillTheirWholeBuffer) {
    StandinLibrary lib(R"(
adapter qlogic-a
  Model QLE2562
  unterminated Model
  unterminated name
  port
    OSDeviceName /dev/host5
    unterminated OSDeviceName
library /usr/lib/libqlsdm.so
  serves qlogic-a
)",
                       "/usr/lib/libqlsdm.so");
    ASSERT_NE(lib.Open(), nullptr);
    Loaded l(lib);
    char name[300];
    // The buffer is larger than 256 and zeroed, so strnlen of 256 shows exactly 256 bytes were
    // written with no terminator and nothing beyond them.
    std::memset(name, 0, sizeof name);
    ASSERT_EQ(l.t.GetAdapterNameHandler(0, name), 0u);
    EXPECT_EQ(strnlen(name, 300), 256u);
    HbaAdapterAttributes a;
    ASSERT_EQ(l.t.GetAdapterAttributesHandler(l.Open("qlogic-a"), &a), 0u);
    EXPECT_EQ(strnlen(a.Model, sizeof a.Model), sizeof a.Model);
    // The field still begins with the configured model, and the rest of the buffer up to its end
    // is filled without a NUL.
    EXPECT_EQ(std::string(a.Model, 7), "QLE2562");
    EXPECT_EQ(a.ModelDescription[0], '\0');  // the next field is untouched
    HbaPortAttributes p;
    ASSERT_EQ(l.t.GetAdapterPortAttributesHandler(l.Open("qlogic-a"), 0, &p), 0u);
    // The port's text field is filled to its full size in the same way.
    EXPECT_EQ(strnlen(p.OSDeviceName, sizeof p.OSDeviceName), sizeof p.OSDeviceName);
}

}  // namespace
