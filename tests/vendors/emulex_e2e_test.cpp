// fcfw-emulex on simulated hosts: the kit is unpacked, asked for the adapters
// and run to flash them.
#include <chrono>
#include <string>
#include <vector>

#include "tests/support/emulex_package.h"
#include "tests/vendors/e2e_support.h"

namespace fcfw::test {
namespace {

// A package for one Emulex adapter; the kit prints `query` for "/q".
std::string EmulexHost(const std::string& query, const std::string& kit_fields) {
    return "host emulex-single\n" + EmulexPackage() + EmulexKit(query, kit_fields);
}

const std::string kKitHeader = "Preparing the Emulex Kit...done\n";
const std::string kScript = "./elxflashStandalone*/lx/elxflash.sh ";

class EmulexEndToEnd : public SimHostTest {};

TEST_F(EmulexEndToEnd, DiscoveryReportOfMixedHost) {
    SimHost host = SimHost::FromFile("mixed");
    const CommandResult r = host.Run({EmulexBinary(), "/d", "report.xml"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(host.Log(), kRunHeader + kKitHeader + "Generating self-discovery XML...done.\n");
    // The kit's own adapter list, not the FC-HBA libraries: one entry with
    // the firmware and the boot code; the component type stays empty.
    EXPECT_EQ(host.ReadFile("report.xml"),
              Report("", {{"10DF.F100.10DF.F100",
                           "LPe12002",
                           {{"Firmware", "2.02A10", "2.01A12", "upgrade", "300", "no"},
                            {"Boot BIOS ROM", "5.12A2", "5.02A1", "upgrade", "300", ""}}}}));
    // The package's images were copied into the unpacked kit.
    EXPECT_TRUE(host.HasFile("elxflashStandalone11.2.156.27/boot/UB512A2.PRG"));
    EXPECT_TRUE(host.HasFile("elxflashStandalone11.2.156.27/firmware/US202A10.GRP"));
    EXPECT_EQ(host.RunShell("stat -c %a elxflashStandalone11.2.156.27/lx/elxflash.sh").out, "755\n");
}

TEST_F(EmulexEndToEnd, InstallRunsTheKitScript) {
    for (bool force : {false, true}) {
        SCOPED_TRACE(force ? "forced" : "not forced");
        SimHost host = SimHost::FromText(EmulexHost(kEmulexAdapterLine, "  exit-update 0\n  exit-force 0\n"));
        std::vector<std::string> command{EmulexBinary(), "/s"};
        if (force) command.push_back("/f");
        const CommandResult r = host.Run(command);
        EXPECT_EQ(r.status, 1);
        const std::string shown = kScript + (force ? " /f " : " /update ") + kToLog;
        EXPECT_EQ(host.Log(),
                  kRunHeader + kKitHeader + FlashHeader(shown) + "Flash Engine exit code: 0\nFlash complete [1]\n");
        const std::vector<fcfw::sim::EngineCall> calls = host.EngineCalls();
        ASSERT_EQ(calls.size(), 2u);  // the query, then the flash
        EXPECT_EQ(calls[0].args, std::vector<std::string>{"/q"});
        EXPECT_EQ(calls[1].args, std::vector<std::string>{force ? "/f" : "/update"});
        EXPECT_EQ(calls[1].fds.at(1), "/var/vbx/Component.log");
    }
}

TEST_F(EmulexEndToEnd, ScriptExitCodes) {
    const std::vector<std::pair<int, int>> cases = {{0, 1}, {1, 3}, {2, 7}, {4, 7}, {6, 7}, {7, 7}, {9, 9}, {255, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        SimHost host =
            SimHost::FromText(EmulexHost(kEmulexAdapterLine, "  exit-update " + std::to_string(c.first) + "\n"));
        const CommandResult r = host.Run({EmulexBinary(), "/s"});
        EXPECT_EQ(r.status, c.second);
        EXPECT_TRUE(EndsWithFlashResult(host.Log(), c.first, c.second));
    }
}

// A second run finds the kit unpacked already. Run on a terminal whose input
// never ends, it must replace the kit's files without asking (an unattended
// update cannot answer) rather than wait, and must not keep stale files.
TEST_F(EmulexEndToEnd, SecondRunOverUnpackedKitDoesNotAsk) {
    SimHost host = SimHost::FromText(EmulexHost(kEmulexAdapterLine, "  exit-update 0\n"));
    ASSERT_EQ(host.Run({EmulexBinary(), "/s"}).status, 1);
    // Spoil the unpacked script: kept, it would report no adapter.
    ASSERT_EQ(host.RunShell("printf '#!/bin/sh\\nexit 0\\n' > elxflashStandalone11.2.156.27/lx/elxflash.sh").status, 0);
    // The terminal's input is a FIFO this shell holds open for writing too:
    // it never ends and never says anything.
    const std::string on_terminal = "mkfifo ../terminal-input && exec 3<>../terminal-input && script -qec '" +
                                    EmulexBinary() + " /s' /dev/null <&3";
    const CommandResult second = host.Run({"/bin/sh", "-c", on_terminal}, 30);
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(host.EngineCalls().size(), 4u);  // query and flash, twice
}

// The kit prints a 64 KiB line that almost describes an adapter: the line
// pattern could split it in very many ways. It is skipped quickly and the
// adapter after it is found.
TEST_F(EmulexEndToEnd, LongNonMatchingQueryLineIsSkippedQuickly) {
    const std::string fields = "M, PCI ID=1, VID=1, SSID=1, SVID=1, Firmware=1, ";
    std::string noise = "HBA=";
    while (noise.size() + fields.size() <= 64 * 1024) noise += fields;
    SimHost host = SimHost::FromText(EmulexHost(noise + "\n" + kEmulexAdapterLine, ""));
    const auto start = std::chrono::steady_clock::now();
    const CommandResult r = host.Run({EmulexBinary(), "/d", "report.xml"}, 60);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(host.ReadFile("report.xml").find("<device_id value=\"10DF.F100.10DF.F100\"/>"), std::string::npos);
}

}  // namespace
}  // namespace fcfw::test
