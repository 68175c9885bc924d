// fcfw-brocade on simulated hosts: the discovery report of a mixed host, the
// tool's command line and its exit mapping.
#include <csignal>
#include <string>
#include <vector>

#include "tests/vendors/e2e_support.h"

namespace fcfw::test {
namespace {

// One Brocade adapter whose boot code is older than the package's.
std::string BrocadeHost(const std::string& engine) {
    return R"(host brocade-single
hba.conf <<END
brocade	/usr/lib/bfahbaapi.so
END
adapter bfa-1860-0
  Manufacturer Brocade
  Model Brocade-1860
  NodeWWN 20:00:00:05:1e:f0:12:34
  OptionROMVersion BIOS 3.0.3.0 (beta)
  pci 0000:0b:00.0 1657:0022 1657:0022
  port
    PortWWN 10:00:00:05:1e:f0:12:34
library /usr/lib/bfahbaapi.so
  serves bfa-1860-0
file reference.xml <<END
<trivo_fchba_reference><devices><device>
  <device_id value="1657.0022.1657.0022"/><bios value="3.2.3.0"/><duration value="180"/>
</device></devices></trivo_fchba_reference>
END
file bfa_boot_fw "Brocade boot image (stand-in)\n"
)" + (engine.empty() ? std::string() : "engine bcu " + engine + "\n");
}

class BrocadeEndToEnd : public SimHostTest {};

TEST_F(BrocadeEndToEnd, InstallRunsTheToolWithItsCommandLine) {
    for (bool force : {false, true}) {
        SCOPED_TRACE(force ? "forced" : "not forced");
        // The tool prints one line and exits 0; the expected log places that line between the
        // flash header and the exit code.
        SimHost host = SimHost::FromText(BrocadeHost("exit 0 stdout \"bcu (stand-in): updated\\n\""));
        std::vector<std::string> command{BrocadeBinary(), "/s"};
        if (force) command.push_back("/f");
        const CommandResult r = host.Run(command);
        // A tool that exits 0 makes the run return 1, as the exit table below also shows.
        EXPECT_EQ(r.status, 1);
        const std::string shown = std::string("./bcu boot --update bfa_boot_fw -a") + (force ? " force" : "");
        EXPECT_EQ(host.Log(), kRunHeader + FlashHeader(shown) +
                                  "bcu (stand-in): updated\nFlash Engine exit code: 0\nFlash complete [1]\n");
        ASSERT_EQ(host.EngineCalls().size(), 1u);
        std::vector<std::string> args{"boot", "--update", "bfa_boot_fw", "-a"};
        if (force) args.push_back("force");
        EXPECT_EQ(host.EngineCalls()[0].args, args);  // "/s" is not passed on
        // The tool's descriptor 3 must be open on the component log, the same file its output goes
        // to.
        EXPECT_EQ(host.EngineCalls()[0].fds.at(3), "/var/vbx/Component.log");
        // The run must leave bcu with mode 755.
        EXPECT_EQ(host.RunShell("stat -c %a bcu").out, "755\n");
    }
}

TEST_F(BrocadeEndToEnd, ToolExitCodes) {
    struct Case {
        std::string engine;
        int exit_code;
        int status;
    };
    // Exit 0 gives 1 and every other end gives 7. A tool killed by SIGABRT is logged as 128 plus
    // the signal, and with no engine line the shell's 127 is logged.
    const Case cases[] = {
        {"exit 0", 0, 1}, {"exit 1", 1, 7}, {"exit 255", 255, 7}, {"signal 6", 128 + SIGABRT, 7}, {"", 127, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engine.empty() ? "no tool" : c.engine);
        SimHost host = SimHost::FromText(BrocadeHost(c.engine));
        const CommandResult r = host.Run({BrocadeBinary(), "/s"});
        EXPECT_EQ(r.status, c.status);
        // The log's last two lines carry both the logged exit code and the run's result, so each
        // row checks both halves of the mapping.
        EXPECT_TRUE(EndsWithFlashResult(host.Log(), c.exit_code, c.status));
    }
}

TEST_F(BrocadeEndToEnd, DiscoveryReportOfMixedHost) {
    // The shared "mixed" host holds adapters of several vendors; the expected report lists the
    // QLogic and Emulex ones too, under the Brocade binary.
    SimHost host = SimHost::FromFile("mixed");
    const CommandResult r = host.Run({BrocadeBinary(), "/d", "report.xml"});
    // A discovery run with /d is expected to end with status 3.
    EXPECT_EQ(r.status, 3);
    // Entries carry the adapter's own identity text; versions keep the last
    // run of four numbers, or stay as they are (and then compare as text).
    EXPECT_EQ(
        host.ReadFile("report.xml"),
        Report("Fibre Channel HBA",
               {
                   {"1077.2532.1077.015d", "QLE2562", BootItem("3.28", "v.2.02 (07/14/2010)", "downgrade", "120")},
                   {"1077.2532.1077.015d", "QLE2562", BootItem("3.28", "v.3.28 (02/01/2014)", "downgrade", "120")},
                   {"1657.0022.1657.0022", "Brocade-1860", BootItem("3.2.3.0", "3.0.3.0", "upgrade", "180")},
                   {"10df.f100.10df.f100", "LPe12002-M8", BootItem("5.12A2", "5.02a1", "upgrade", "300")},
                   {"1077.2422.1077.0138", "QLE2460", BootItem("2.02", "1.08", "upgrade", "120")},
               }));
}

}  // namespace
}  // namespace fcfw::test
