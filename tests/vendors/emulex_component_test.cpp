// The Emulex component: reading the kit's query lines into entries with two
// items, its version text, and the kit script's command line.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/vendors/vendor_fixture.h"
#include "vendors/emulex/emulex_component.h"

namespace fcfw::test {
namespace {

// Adds EvaluateQueryLine to the members the tests can call, so a single query line can be fed
// without running the kit.
class Emulex : public Exposed<EmulexComp::CComponent> {
public:
    using EmulexComp::CComponent::EvaluateQueryLine;
};

// Accepted with the reference 1234.0abc.5678.0009: VID, PCI ID, SVID and SSID, each padded to four
// characters, give 1234.0ABC.5678.0009. Firmware AB1.2.3 and Boot Code CD4.5 are read as 1.2.3 and
// 4.5 in the plain case.
const char kLine[] = "HBA=MODEL1, PCI ID=ABC, VID=1234, SSID=9, SVID=5678, Firmware=AB1.2.3, Boot Code=CD4.5";

class EmulexComponent : public ComponentTest {};

struct LineCase {
    const char* what;
    std::string line;
    std::wstring reference_firmware;
    std::wstring reference_bios;
    bool entry;  // the line gives an entry
    std::wstring firmware_active;
    std::wstring firmware_action;
    std::wstring boot_active;
    std::wstring boot_action;
};

TEST_F(EmulexComponent, QueryLines) {
    // substr(10) drops the ten characters of "HBA=MODEL1", so this line differs from kLine only in
    // its model, OCe-MODEL1.
    const std::string oce = "HBA=OCe-MODEL1" + std::string(kLine).substr(10);
    const std::string one_char = "HBA=M, PCI ID=ABC, VID=1234, SSID=9, SVID=5678, Firmware=X, Boot Code=CD4.5";
    const std::string no_boot = "HBA=MODEL1, PCI ID=ABC, VID=1234, SSID=9, SVID=5678, Firmware=AB1.2.3";
    const std::string other_id = "HBA=M, PCI ID=ABD, VID=1234, SSID=9, SVID=5678, Firmware=AB1.2.3, Boot Code=CD4.5";
    // A five-character PCI ID does not fit the four-character field of the identity, and the line
    // gives no entry.
    const std::string long_id = "HBA=M, PCI ID=ABCDE, VID=1234, SSID=9, SVID=5678, Firmware=AB1, Boot Code=CD4";
    // The rows show that version parts compare as numbers, since 4.10 against 4.5 is an upgrade. A
    // dotless reference makes the active firmware lose its dots, so 123 equals the reference. An
    // OCe model keeps the whole firmware text and reads no boot code. A one-character firmware
    // reads as empty, which is an upgrade.
    const LineCase cases[] = {
        {"plain", kLine, L"1.2.3", L"4.5", true, L"1.2.3", L"rewrite", L"4.5", L"rewrite"},
        {"newer package", kLine, L"1.2.4", L"4.10", true, L"1.2.3", L"upgrade", L"4.5", L"upgrade"},
        {"older package", kLine, L"1.1.9", L"4.4", true, L"1.2.3", L"downgrade", L"4.5", L"downgrade"},
        {"dotless reference", kLine, L"123", L"4.5", true, L"123", L"rewrite", L"4.5", L"rewrite"},
        {"OCe", oce, L"1.2.3", L"4.5", true, L"AB1.2.3", L"downgrade", L"", L"upgrade"},
        {"one-character firmware", one_char, L"1.2.3", L"4.5", true, L"", L"upgrade", L"4.5", L"rewrite"},
        {"no Boot Code", no_boot, L"1.2.3", L"4.5", false, L"", L"", L"", L""},
        {"unsupported identity", other_id, L"1.2.3", L"4.5", false, L"", L"", L"", L""},
        {"identity field of five", long_id, L"1.2.3", L"4.5", false, L"", L"", L"", L""},
        {"empty line", "", L"1.2.3", L"4.5", false, L"", L"", L"", L""},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        Emulex component;
        component.References() = {
            Reference(L"1234.0abc.5678.0009", c.reference_bios, c.reference_firmware, L"LPe-Model", L"600")};
        // Each row starts from a new component, so the entries seen come from this one line only.
        component.EvaluateQueryLine(c.line);
        if (!c.entry) {
            EXPECT_TRUE(component.Devices().empty());
            continue;
        }
        ASSERT_EQ(component.Devices().size(), 1u);
        const DeviceEntry& entry = component.Devices()[0];
        EXPECT_EQ(entry.device_id, L"1234.0ABC.5678.0009");  // padded, in the line's own case
        EXPECT_EQ(entry.product_id, L"LPe-Model");           // from the reference, not the line
        EXPECT_EQ(entry.busnumber, L"");
        ASSERT_EQ(entry.fw_items.size(), 2u);
        const FirmwareItem& firmware = entry.fw_items[0];
        const FirmwareItem& boot = entry.fw_items[1];
        EXPECT_EQ(firmware.type, L"Firmware");
        EXPECT_EQ(firmware.version, c.reference_firmware);
        EXPECT_EQ(firmware.active_version, c.firmware_active);
        EXPECT_EQ(firmware.shared, L"no");
        EXPECT_EQ(firmware.duration, L"600");
        EXPECT_EQ(boot.type, L"Boot BIOS ROM");
        EXPECT_EQ(boot.version, c.reference_bios);
        EXPECT_EQ(boot.active_version, c.boot_active);
        EXPECT_EQ(boot.action, c.boot_action);
        // Unlike the firmware item, the boot item's shared field stays empty.
        EXPECT_EQ(boot.shared, L"");
        EXPECT_EQ(boot.duration, L"600");
        EXPECT_EQ(firmware.action, c.firmware_action);
    }
}

// A line that does not match, of 64 KiB, built so that the line pattern
// could split it in very many ways, is skipped quickly.
TEST_F(EmulexComponent, LongLineThatDoesNotMatchIsSkippedQuickly) {
    // With the four bytes of "HBA=" and fields of 48 characters, the loop appends 1365 whole
    // copies and stops at 65524 bytes, the last length not above 64 KiB.
    const std::string fields = "M, PCI ID=1, VID=1, SSID=1, SVID=1, Firmware=1, ";
    std::string line = "HBA=";
    while (line.size() + fields.size() <= 64 * 1024) line += fields;
    Emulex component;
    // Every field value is 1, so padding gives exactly this identity and a matching line yields an
    // entry.
    component.References() = {Reference(L"0001.0001.0001.0001")};
    const auto start = std::chrono::steady_clock::now();
    component.EvaluateQueryLine(line);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_TRUE(component.Devices().empty());
    // Adding Boot Code=1 completes the last field group and the same text now yields an entry. The
    // first call therefore failed only for want of that field, not because of the line's length.
    component.EvaluateQueryLine(line + "Boot Code=1");
    EXPECT_EQ(component.Devices().size(), 1u);
}

// Discovery unpacks the kit, readies its script and images, and reads one
// entry per supported adapter from the script's query output.
TEST_F(EmulexComponent, DiscoveryCommandsAndQueryOutput) {
    Emulex component;
    component.References() = {Reference(L"1234.0abc.5678.0009", L"4.5", L"1.2.3")};
    RecordingShell shell(ExitedWith(0));
    // Only the query is answered: a banner, the adapter line and an empty line, of which only the
    // adapter line yields an entry.
    shell.Answer("./elxflashStandalone*/lx/elxflash.sh /q", "kit banner\n" + std::string(kLine) + "\n\n");
    EXPECT_TRUE(component.Discover());
    // The expected order has the kit unzipped first, then its script made executable and the
    // images copied in, and the query run last.
    EXPECT_EQ(shell.Commands(), (std::vector<std::string>{
                                    "unzip -o elxflashStandalone*.zip",
                                    "chmod 755 ./elxflashStandalone*/lx/elxflash.sh",
                                    "cp ./boot/* ./elxflashStandalone*/boot/",
                                    "cp ./firmware/* ./elxflashStandalone*/firmware/",
                                    "./elxflashStandalone*/lx/elxflash.sh /q",
                                }));
    // Discover must close the stream it read the query from.
    EXPECT_EQ(shell.OpenStreams(), 0);
    ASSERT_EQ(component.Devices().size(), 1u);
    EXPECT_EQ(component.Devices()[0].device_id, L"1234.0ABC.5678.0009");
    EXPECT_EQ(LogBytes(), "Preparing the Emulex Kit...done\n");
}

TEST_F(EmulexComponent, NormalizeVersionCutsAtTheFirstSpace) {
    Emulex component;
    // Text is cut at the first space, and text with no space is returned unchanged.
    EXPECT_EQ(component.NormalizeVersion(L"2.01a12 (beta)"), L"2.01a12");
    EXPECT_EQ(component.NormalizeVersion(L"v.1.2"), L"v.1.2");
    EXPECT_EQ(component.NormalizeVersion(L""), L"");
}

TEST_F(EmulexComponent, FlashCommandLines) {
    for (bool force : {false, true}) {
        std::remove(kLogPath);
        Emulex component;
        RecordingShell shell(ExitedWith(0));
        component.SetSilent(true);  // not passed on
        component.SetForce(force);
        // The flag carries a space on each side and follows the script path's own trailing space,
        // so two spaces come before it; the expected text must keep them exactly.
        const std::string command =
            std::string("./elxflashStandalone*/lx/elxflash.sh ") + (force ? " /f " : " /update ");
        EXPECT_EQ(component.Flash(), 1);
        // Shown with the log redirections; the output reaches the log through
        // a descriptor.
        EXPECT_EQ(shell.Commands(), std::vector<std::string>{command});
        // Only the logged line carries kToLog; the recorded command is the one without the
        // redirections.
        EXPECT_EQ(LogBytes(), "Executing flash engine: " + command + kToLog + "\nFlash Engine exit code: 0\n");
    }
}

}  // namespace
}  // namespace fcfw::test
