// The Brocade component: version texts, the boot code item under the
// adapter's own identity, and the tool's command line.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/vendors/vendor_fixture.h"
#include "vendors/brocade/brocade_component.h"

namespace fcfw::test {
namespace {

using Brocade = Exposed<BrocadeComp::CComponent>;

class BrocadeComponent : public ComponentTest {};

TEST_F(BrocadeComponent, NormalizeVersionTakesTheLastFourNumberRun) {
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"3.0.3.0", L"3.0.3.0"},
        {L"BIOS 2.1.0.2 (beta)", L"2.1.0.2"},
        {L"2.1", L"2.1"},              // no four numbers: unchanged
        {L"ver13.0.3.0", L"3.0.3.0"},  // the greedy prefix keeps all but one digit
        {L"1.2.3.4 then 5.6.7.8", L"5.6.7.8"},
        {L"1.2.3.4.5", L"2.3.4.5"},
        {L"boot\n3.1.0.0\n", L"3.1.0.0"},  // line breaks are ordinary characters
        {L"", L""},
    };
    Brocade component;
    for (const auto& c : cases)
        EXPECT_EQ(component.NormalizeVersion(c.first), c.second) << testing::PrintToString(c.first);
}

TEST_F(BrocadeComponent, EvaluateFirmwareNamesTheAdapterItself) {
    Brocade component;
    component.References() = {Reference(L"1657.0013.1657.0014", L"3.1.0.0", L"", L"", L"300")};
    component.Inventory().Append(Adapter("16570013", "16570014", "Brocade-825", "BIOS 3.0.3.0 (release)"));
    component.Inventory().Append(Adapter("16570013", "N/A", "Brocade-425", "3.0.3.0"));  // no substring match here
    component.EvaluateFirmware();

    ASSERT_EQ(component.Devices().size(), 1u);
    const DeviceEntry& entry = component.Devices()[0];
    EXPECT_EQ(entry.device_id, L"1657.0013.1657.0014");  // the adapter's text, not the reference's case
    EXPECT_EQ(entry.product_id, L"Brocade-825");
    ASSERT_EQ(entry.fw_items.size(), 1u);
    EXPECT_EQ(entry.fw_items[0].type, L"Boot BIOS ROM");
    EXPECT_EQ(entry.fw_items[0].version, L"3.1.0.0");
    EXPECT_EQ(entry.fw_items[0].active_version, L"3.0.3.0");
    EXPECT_EQ(entry.fw_items[0].action, L"upgrade");
    EXPECT_EQ(entry.fw_items[0].duration, L"300");
    EXPECT_EQ(entry.fw_items[0].shared, L"no");
}

TEST_F(BrocadeComponent, FlashCommandLines) {
    for (bool force : {false, true}) {
        std::remove(kLogPath);
        Brocade component;
        RecordingShell shell(ExitedWith(0));
        component.SetSilent(true);  // not passed on
        component.SetForce(force);
        const std::string command = std::string("./bcu boot --update bfa_boot_fw -a") + (force ? " force" : "");
        EXPECT_EQ(component.Flash(), 1);
        EXPECT_EQ(shell.Commands(), std::vector<std::string>{command});
        EXPECT_EQ(LogBytes(), "Executing flash engine: " + command + "\nFlash Engine exit code: 0\n");
    }
}

}  // namespace
}  // namespace fcfw::test
