// fcfw (the QLogic component) on simulated hosts: the typical install run,
// the discovery report of a mixed host, and the engine's exit codes.
#include <sys/stat.h>

#include <csignal>
#include <string>
#include <vector>

#include "tests/vendors/e2e_support.h"

namespace fcfw::test {
namespace {

const char kEngineOutput[] = "QLogic flash utility (stand-in)\nUpdating boot code on 1 adapter...done\n";

unsigned ModeOf(const SimHost& host, const std::string& file) {
    struct stat st {};
    if (stat((host.PackageDir() + "/" + file).c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

class QLogicEndToEnd : public SimHostTest {};

TEST_F(QLogicEndToEnd, TypicalInstallRunFlashesOldBootCode) {
    SimHost host = SimHost::FromFile("qlogic-single");
    // Left world-writable and not executable: the run must make it 0755.
    ASSERT_EQ(host.RunShell("chmod 666 qvqlafwupdate").status, 0);
    const CommandResult r = host.Run({QLogicBinary()});

    EXPECT_EQ(r.status, 1);
    const std::string before = kRunHeader + FlashHeader("./qvqlafwupdate");
    const std::string after = "Flash Engine exit code: 0\nFlash complete [1]\n";
    EXPECT_EQ(host.Log(), before + kEngineOutput + after);
    EXPECT_EQ(r.out, before + after);  // the engine writes to the log only
    ASSERT_EQ(host.EngineCalls().size(), 1u);
    const fcfw::sim::EngineCall call = host.EngineCalls()[0];
    EXPECT_EQ(call.engine, "qvqlafwupdate");
    EXPECT_EQ(call.cwd, host.PackageDir());
    EXPECT_TRUE(call.args.empty());
    EXPECT_EQ(call.fds.at(1), "/var/vbx/Component.log");
    EXPECT_EQ(call.fds.at(2), "/var/vbx/Component.log");
    EXPECT_EQ(call.fds.at(3), "/var/vbx/Component.log");
    EXPECT_EQ(ModeOf(host, "qvqlafwupdate"), 0755u);
}

TEST_F(QLogicEndToEnd, SilentAndForcePassedToTheEngine) {
    SimHost host = SimHost::FromFile("qlogic-single");
    const CommandResult r = host.Run({QLogicBinary(), "/s", "/f"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(host.Log().find("Executing flash engine: ./qvqlafwupdate /s /f\n"), std::string::npos);
    ASSERT_EQ(host.EngineCalls().size(), 1u);
    EXPECT_EQ(host.EngineCalls()[0].args, (std::vector<std::string>{"/s", "/f"}));
}

TEST_F(QLogicEndToEnd, EngineExitCodes) {
    struct Case {
        std::string engine;  // "" for a package without the engine
        int exit_code;
        int status;
    };
    const Case cases[] = {
        {"exit 0", 0, 1},
        {"exit 1", 1, 3},
        {"exit 9", 9, 7},
        {"exit 12", 12, 12},
        {"exit 40", 40, 40},
        {"signal 11", 128 + SIGSEGV, 128 + SIGSEGV},  // a crash is no success
        {"signal 9", 128 + SIGKILL, 128 + SIGKILL},
        {"", 127, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engine.empty() ? "no engine" : c.engine);
        SimHost host = SimHost::FromText(HostText("qlogic-single", "engine ") +
                                         (c.engine.empty() ? "" : "engine qvqlafwupdate " + c.engine + "\n"));
        const CommandResult r = host.Run({QLogicBinary(), "/s"});
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(EndsWithFlashResult(host.Log(), c.exit_code, c.status));
    }
}

TEST_F(QLogicEndToEnd, DiscoveryReportOfMixedHost) {
    SimHost host = SimHost::FromFile("mixed");
    const CommandResult r = host.Run({QLogicBinary(), "/d", "report.xml"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(host.Log(), kRunHeader + "Generating self-discovery XML...done.\n");
    EXPECT_TRUE(host.EngineCalls().empty());
    // Entries name the matched reference device. The Brocade adapter matches
    // its reference too; its version text "BIOS 3.0.3.0 (beta)" is cut at the
    // space, and "BIOS" compares as text.
    EXPECT_EQ(host.ReadFile("report.xml"),
              Report("Fibre Channel HBA",
                     {
                         {"1077.2532.1077.015D", "QLE2562", BootItem("3.28", "2.02", "upgrade", "120")},
                         {"1077.2532.1077.015D", "QLE2562", BootItem("3.28", "3.28", "rewrite", "120")},
                         {"1657.0022.1657.0022", "Brocade-1860", BootItem("3.2.3.0", "BIOS", "downgrade", "180")},
                         {"10DF.F100.10DF.F100", "LPe12002-M8", BootItem("5.12A2", "5.02a1", "upgrade", "300")},
                         {"1077.2422.1077.0138", "QLE2460", BootItem("2.02", "1.08", "upgrade", "120")},
                     }));
}

// A reference device listing several identities matches every adapter whose
// identity it contains; the entry carries the reference's whole text.
TEST_F(QLogicEndToEnd, ReferenceDeviceContainingTheIdentity) {
    std::string text = HostText("qlogic-single");
    const std::string single = "value=\"1077.2532.1077.015D\"";
    text.replace(text.find(single), single.size(), "value=\"1077.2532.1077.015c 1077.2532.1077.015d\"");
    SimHost host = SimHost::FromText(text);
    ASSERT_EQ(host.Run({QLogicBinary(), "/d", "report.xml"}).status, 3);
    EXPECT_NE(host.ReadFile("report.xml").find("<device_id value=\"1077.2532.1077.015c 1077.2532.1077.015d\"/>"),
              std::string::npos);
}

TEST_F(QLogicEndToEnd, NothingToUpgradeWithoutForce) {
    // The adapter already has the package's boot code.
    std::string text = HostText("qlogic-single");
    text.replace(text.find("v.2.02 (07/14/2010)"), 19, "v.3.28 (02/01/2014)");
    SimHost host = SimHost::FromText(text);
    const CommandResult r = host.Run({QLogicBinary()});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(host.Log(), kRunHeader + "NOTICE : No operation was done.\n");
    EXPECT_TRUE(host.EngineCalls().empty());
}

}  // namespace
}  // namespace fcfw::test
