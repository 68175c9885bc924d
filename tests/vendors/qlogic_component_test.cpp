// The QLogic component: version texts, reference lookup, the boot code item
// and the engine's command line.
#include <string>
#include <utility>
#include <vector>

#include "tests/vendors/vendor_fixture.h"
#include "vendors/qlogic/qlogic_component.h"

namespace fcfw::test {
namespace {

using QLogic = Exposed<QLogicComp::CComponent>;

// Adds nothing to ComponentTest, so every test below runs inside that fixture's empty simulated
// host, where a component may write its log.
class QLogicComponent : public ComponentTest {};

// The cases pin the order of the two steps: the text is cut at its first space, then the first
// "v." is removed wherever it stands, matching letter case exactly. For "v.2.02 (07/14/2010)" the
// cut leaves "v.2.02" and the removal leaves "2.02"; " v.1" is cut to "" before any "v." is seen.
TEST_F(QLogicComponent, NormalizeVersion) {
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"v.1.28 06/12/2009", L"1.28"},
        {L"v.2.02 (07/14/2010)", L"2.02"},
        {L"2.02", L"2.02"},
        {L"ab v.3", L"ab"},    // the cut at the space comes first
        {L"1.v.2", L"1.2"},    // "v." goes wherever it stands
        {L"v.v.1", L"v.1"},    // only its first occurrence
        {L"V.1.0", L"V.1.0"},  // exact letter case
        {L" v.1", L""},
        {L"", L""},
    };
    QLogic component;
    for (const auto& c : cases)
        EXPECT_EQ(component.NormalizeVersion(c.first), c.second) << testing::PrintToString(c.first);
}

// Each 8-character id splits after its fourth character, the halves are joined by a dot, and the
// two ids are joined by a dot: "1234abcd" gives "1234.abcd". An id of "N/A" in any letter case
// drops out, and "12345" splits as "1234.5".
TEST_F(QLogicComponent, MakeDeviceId) {
    struct Case {
        const char* pci_id;
        const char* subsystem_id;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {"1234abcd", "5678ef01", L"1234.abcd.5678.ef01"},
        {"1234abcd", "N/A", L"1234.abcd"},
        {"n/a", "5678ef01", L"5678.ef01"},
        {"N/A", "n/A", L""},
        {"12345", "", L"1234.5"},
        {"", "", L""},
    };
    QLogic component;
    // All adapters go in first, so inventory index i lines up with cases[i], the index
    // MakeDeviceId reads.
    for (const Case& c : cases) component.Inventory().Append(Adapter(c.pci_id, c.subsystem_id));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(component.MakeDeviceId(i), cases[i].expected) << cases[i].pci_id << " " << cases[i].subsystem_id;
    }
}

TEST_F(QLogicComponent, FindReferenceDeviceExactThenContained) {
    QLogic component;
    component.References() = {
        Reference(L"1077.2532.ABCD.0000 1077.2532.ABCD.0001"),
        Reference(L"1077.2532.abcd.0001"),
        Reference(L"1077.8001.1077.015d"),
    };
    // Equality (ignoring case) wins over an earlier entry that contains the id.
    EXPECT_EQ(component.FindReferenceDevice(L"1077.2532.ABCD.0001"), 1);
    // With the exact entry gone, the lower-case id is found only by containment in entry 0, which
    // spells it "ABCD", so containment ignores case as well.
    component.References().erase(component.References().begin() + 1);
    EXPECT_EQ(component.FindReferenceDevice(L"1077.2532.abcd.0001"), 0);
    // A partial id counts as contained: "1077.8001" lies inside the former third entry, now at
    // index 1.
    EXPECT_EQ(component.FindReferenceDevice(L"1077.8001"), 1);
    EXPECT_EQ(component.FindReferenceDevice(L"1077.2532.ABCD.0002"), -1);
    // An adapter without identity is contained in every entry: it must not
    // claim the first one.
    EXPECT_EQ(component.FindReferenceDevice(L""), -1);
    // An empty entry equals the empty id exactly, so the exact-match rule still finds it, at index
    // 2.
    component.References().push_back(Reference(L""));
    EXPECT_EQ(component.FindReferenceDevice(L""), 2);
}

TEST_F(QLogicComponent, EvaluateFirmwareRecordsTheBootCodeItem) {
    QLogic component;
    component.References() = {
        Reference(L"1077.2532.1077.015D", L"3.28", L"", L"", L"120"),
        Reference(L"1077.2432.1077.0138", L"2.02", L"", L"", L"90"),
    };
    component.Inventory().Append(Adapter("10772532", "1077015d", "QLE2562", "v.2.02 (07/14/2010)"));
    component.Inventory().Append(Adapter("80861234", "00000000", "Other", "1.0"));  // unsupported
    component.Inventory().Append(Adapter("10772432", "10770138", "QLE2460", "3.00"));
    component.Inventory().Append(Adapter("10772432", "10770138", "QLE2460", "2.02"));
    component.EvaluateFirmware();

    const std::vector<DeviceEntry>& devices = component.Devices();
    // ASSERT ends the test before the indexing below if the entry count is wrong.
    ASSERT_EQ(devices.size(), 3u);
    // The entry names the reference device, in the reference's letter case.
    EXPECT_EQ(devices[0].device_id, L"1077.2532.1077.015D");
    EXPECT_EQ(devices[0].product_id, L"QLE2562");
    EXPECT_EQ(devices[0].busnumber, L"");
    EXPECT_EQ(devices[0].funcnumber, L"");
    ASSERT_EQ(devices[0].fw_items.size(), 1u);
    const FirmwareItem& item = devices[0].fw_items[0];
    EXPECT_EQ(item.type, L"Boot BIOS ROM");
    EXPECT_EQ(item.firmware_id, L"");
    // The version comes from the reference's bios field, and the duration from its fifth field.
    EXPECT_EQ(item.version, L"3.28");
    EXPECT_EQ(item.active_version, L"2.02");
    EXPECT_EQ(item.action, L"upgrade");
    EXPECT_EQ(item.duration, L"120");
    EXPECT_EQ(item.message, L"");
    EXPECT_EQ(item.shared, L"no");
    // The reference holds 2.02 against an active 3.00, so the action is downgrade. The next
    // adapter's equal 2.02 gives rewrite.
    EXPECT_EQ(devices[1].fw_items[0].action, L"downgrade");
    EXPECT_EQ(devices[2].fw_items[0].action, L"rewrite");
    EXPECT_EQ(devices[2].device_id, L"1077.2432.1077.0138");
}

// All four silent/force pairs; "/s" always comes before "/f". The recording shell answers exit
// code 0 without running anything.
TEST_F(QLogicComponent, FlashCommandLines) {
    struct Case {
        bool silent;
        bool force;
        std::string command;
    };
    const Case cases[] = {
        {false, false, "./qvqlafwupdate"},
        {true, false, "./qvqlafwupdate /s"},
        {false, true, "./qvqlafwupdate /f"},
        {true, true, "./qvqlafwupdate /s /f"},
    };
    for (const Case& c : cases) {
        // Removing the log first leaves LogBytes holding only this case's lines.
        std::remove(kLogPath);
        // A fresh component for each case, so the flags set in one case never reach the next.
        QLogic component;
        RecordingShell shell(ExitedWith(0));
        component.SetSilent(c.silent);
        component.SetForce(c.force);
        // Engine exit code 0 maps to a Flash result of 1.
        EXPECT_EQ(component.Flash(), 1);
        // The output reaches the log through a descriptor, not a redirection.
        EXPECT_EQ(shell.Commands(), std::vector<std::string>{c.command});
        EXPECT_EQ(LogBytes(), "Executing flash engine: " + c.command + "\nFlash Engine exit code: 0\n");
    }
}

}  // namespace
}  // namespace fcfw::test
