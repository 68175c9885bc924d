// The example hosts and the engine stand-ins, run through the runner the way
// fcfw will use them.
#include <string>

#include "sim/testsupport/sim_host.h"

namespace {

using fcfw::sim::CommandResult;
using fcfw::sim::EngineCall;
using fcfw::sim::SimHost;
using HostsTest = fcfw::sim::SimHostTest;

// Sends fds 1, 2 and 3 to the log in append mode. Including fd 3 lets the tests check what an
// engine records as the target of that descriptor.
const std::string kToLog = " 1>> /var/vbx/Component.log 2>> /var/vbx/Component.log 3>> /var/vbx/Component.log";

// Counts newline characters, so a last line without a newline is not counted.
int CountLines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// The probe runs once per library path and prints one line per adapter that library serves.
TEST_F(HostsTest, MixedHostServesEachAdapterFromItsLibraries) {
    SimHost host = SimHost::FromFile("mixed");
    std::string probe = SIM_PROBE;
    CommandResult r = host.RunShell(
        "for l in /usr/lib/qlogic/libqlsdm.so /usr/lib/bfahbaapi.so /usr/lib/libemsdm.so "
        "/usr/lib/libfchba_generic.so /usr/lib64/libqlsdm-x86_64.so; do " +
        probe + " $l; done");
    EXPECT_EQ(r.status, 0) << r.err;
    // Five libraries give six lines, with the QLE2460 line appearing twice at the end.
    EXPECT_EQ(r.out,
              "qlogic-qle2562-0 QLE2562 10 015d1077 00:05.0\n"
              "qlogic-qle2562-1 QLE2562 11 015d1077 00:05.1\n"
              "bfa-1860-0 Brocade-1860 34 00221657 00:0b.0\n"
              "Emulex-LPe12002-0 LPe12002-M8 c3 f10010df 00:0e.0\n"
              "qlogic-qle2460-0 QLE2460 3e 01381077 00:07.0\n"
              "qlogic-qle2460-0 QLE2460 3e 01381077 00:07.0\n");
    // The sysfs lookup of function 1 on bus 5 finds one device directory.
    r = host.RunShell("find /sys -name subsystem_vendor | grep -i -e '0000:05:\\(\\w\\)*\\.1'");
    EXPECT_EQ(r.out, "/sys/devices/pci0000:05/0000:05:00.1/subsystem_vendor\n");
    r = host.RunShell(
        "d=/sys/devices/pci0000:05/0000:05:00.1; cat $d/subsystem_vendor $d/subsystem_device | grep -i -E "
        "'1077|015d' | wc -l; cat $d/vendor $d/device");
    // A count of 2 means both the subsystem vendor and the subsystem device matched the grep
    // pattern.
    EXPECT_EQ(r.out, "2\n0x1077\n0x2532\n");
}

// Unpacks the zip, copies the package's boot and firmware files into the kit, lists them, and then
// runs the query.
TEST_F(HostsTest, EmulexKitUnpacksQueriesAndFlashes) {
    SimHost host = SimHost::FromFile("mixed");
    CommandResult r = host.RunShell(
        "unzip elxflashStandalone*.zip >/dev/null && chmod 777 ./elxflashStandalone*/lx/elxflash.sh && "
        "cp ./boot/* ./elxflashStandalone*/boot/ && cp ./firmware/* ./elxflashStandalone*/firmware/ && "
        "ls elxflashStandalone11.2.156.27/boot && ls elxflashStandalone11.2.156.27/firmware && "
        "./elxflashStandalone*/lx/elxflash.sh /q");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "UB512A2.PRG\nUS202A10.GRP\nEmulex flash kit (stand-in) 11.2.156.27\n"
              "HBA=LPe12002-M8, Port WWN=10:00:00:00:c9:a1:b2:c3, PCI ID=F100, VID=10DF, SSID=F100, "
              "SVID=10DF, Firmware=US2.01A12, Boot Code=UB5.02A1, Status=ok\n");
    // The shell splits the double space away, so the recorded arguments are just "/update".
    EXPECT_EQ(host.RunShell("./elxflashStandalone*/lx/elxflash.sh  /update " + kToLog).status, 0);
    std::vector<EngineCall> calls = host.EngineCalls();
    // Calls are recorded in order: the /q query first, then the /update run.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args, std::vector<std::string>{"/q"});
    EXPECT_EQ(calls[1].engine, "elxflash.sh");
    EXPECT_EQ(calls[1].args, std::vector<std::string>{"/update"});
    // fds[3] holds the path fd 3 was redirected to by kToLog.
    EXPECT_EQ(calls[1].fds[3], "/var/vbx/Component.log");
}

TEST_F(HostsTest, KitAndEnginesEndWithTheirConfiguredCodes) {
    SimHost host = SimHost::FromText(R"(
engine bcu signal 9 stderr "bcu: crashed\n"
engine qvqlafwupdate exit 12
kit 1.0
  exit-update 4
  exit-force 9
)");
    // A configured signal 9 reaches the caller as the shell's status 128 + 9.
    EXPECT_EQ(host.RunShell("./bcu boot --update bfa_boot_fw -a force" + kToLog).status, 128 + 9);
    EXPECT_EQ(host.RunShell("./qvqlafwupdate" + kToLog).status, 12);
    EXPECT_EQ(
        host.RunShell("unzip -q elxflashStandalone*.zip; ./elxflashStandalone*/lx/elxflash.sh  /f " + kToLog).status,
        9);
    EXPECT_EQ(host.RunShell("./elxflashStandalone*/lx/elxflash.sh  /update " + kToLog).status, 4);
    // 13 is the length of "bcu: crashed\n".
    EXPECT_EQ(host.Log().compare(0, 13, "bcu: crashed\n"), 0) << host.Log();  // the shell may add "Killed"
    std::vector<EngineCall> calls = host.EngineCalls();
    // The four calls in run order are bcu, qvqlafwupdate, the kit's /f run and its /update run, so
    // calls[2] is /f.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"boot", "--update", "bfa_boot_fw", "-a", "force"}));
    // The ending field tells a signal from an exit; code then holds the signal number, 9.
    EXPECT_EQ(calls[0].ending, "signal");
    EXPECT_EQ(calls[0].code, 9);
    EXPECT_EQ(calls[2].args, std::vector<std::string>{"/f"});
    EXPECT_EQ(calls[2].code, 9);
}

TEST_F(HostsTest, LargeHostHas32LibrariesAnd64Adapters) {
    SimHost host = SimHost::FromFile("large");
    // Skips the comment lines of hba.conf and probes the library path given in the second field of
    // each remaining line.
    CommandResult r = host.RunShell("grep -v '^#' /etc/hba.conf | while read name path; do " + std::string(SIM_PROBE) +
                                    " $path; done");
    EXPECT_EQ(r.status, 0) << r.err;
    // 64 output lines, one per adapter, across all the libraries.
    EXPECT_EQ(CountLines(r.out), 64);
    EXPECT_EQ(CountLines(host.RunShell("find /sys -name subsystem_vendor").out), 64);
    // The whole hba.conf has 32 lines, comment lines included.
    EXPECT_EQ(CountLines(host.ReadFile("/etc/hba.conf")), 32);
}

}  // namespace
