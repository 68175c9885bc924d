// The runner: commands see the simulated host at the fixed paths, in the
// package directory, and the real machine is the same afterwards.
#include <dirent.h>
#include <sys/stat.h>

#include <map>
#include <string>

#include "sim/testsupport/sim_host.h"

namespace {

using fcfw::sim::CommandResult;
using fcfw::sim::SimHost;
using RunnerTest = fcfw::sim::SimHostTest;

// Names, types, sizes and modification times of the places a host covers.
std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> snap;
    auto note = [&snap](const std::string& path) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) return false;
        snap[path] = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                     std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
        return S_ISDIR(st.st_mode);
    };
    for (std::string dir : {"/etc", "/var", "/var/vbx", "/usr/lib", "/usr/lib64", "/lib/cim"}) {
        if (!note(dir)) continue;
        DIR* d = opendir(dir.c_str());
        while (dirent* e = d ? readdir(d) : nullptr) note(dir + "/" + e->d_name);
        if (d) closedir(d);
    }
    return snap;
}

TEST_F(RunnerTest, CommandSeesTheHostAndTheRealMachineStaysUnchanged) {
    std::map<std::string, std::string> before = Snapshot();
    SimHost host = SimHost::FromFile("qlogic-single");
    CommandResult r = host.RunShell(
        "cat /etc/hba.conf; find /sys -name subsystem_vendor; cat /sys/bus/pci/devices/*/device;"
        "echo written >> /var/vbx/Component.log; pwd; ls /usr/lib/libqlsdm.so");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "# FC-HBA libraries\nqlogic\t/usr/lib/libqlsdm.so\n"
              "/sys/devices/pci0000:05/0000:05:00.0/subsystem_vendor\n0x2532\n" +
                  host.PackageDir() + "\n/usr/lib/libqlsdm.so\n");
    EXPECT_EQ(host.Log(), "written\n");
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(RunnerTest, LaterCommandsSeeWhatEarlierOnesLeft) {
    SimHost host = SimHost::FromFile("empty");
    EXPECT_EQ(host.RunShell("echo one >> /var/vbx/Component.log; echo report > report.xml").status, 0);
    CommandResult r = host.RunShell("cat /var/vbx/Component.log; test -e /etc/hba.conf || echo no-conf");
    EXPECT_EQ(r.out, "one\nno-conf\n");
    EXPECT_EQ(host.ReadFile("report.xml"), "report\n");
}

TEST_F(RunnerTest, ReturnsTheCommandsStatus) {
    SimHost host = SimHost::FromFile("empty");
    EXPECT_EQ(host.RunShell("exit 42").status, 42);
    EXPECT_EQ(host.RunShell("kill -9 $$").status, 128 + 9);
}

TEST_F(RunnerTest, StandinLoadsAtFixedPathsWithItsFixture) {
    SimHost host = SimHost::FromText(R"(
adapter qlogic-x
  Model QLE2460
  NodeWWN 20:00:00:e0:8b:00:00:01
  pci 0000:07:00.1 1077:2422 1077:0138
adapter qlogic-y
  Model QLE2462
  NodeWWN 20:00:00:e0:8b:00:00:02
library /lib/cim/libqlsdm.so
  serves qlogic-x
library /usr/lib64/libqlsdm-x86_64.so
  serves qlogic-y qlogic-x
  fail vbxfc-wwn qlogic-x
)");
    CommandResult r = host.Run({SIM_PROBE, "/lib/cim/libqlsdm.so"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "qlogic-x QLE2460 01 01381077 00:07.1\n");
    r = host.Run({SIM_PROBE, "/usr/lib64/libqlsdm-x86_64.so"});
    EXPECT_EQ(r.out, "qlogic-y QLE2462 02 00000000 00:00.0\nqlogic-x QLE2460 00 01381077 00:07.1\n");
    std::vector<std::string> calls = host.TraceCalls("/lib/cim/libqlsdm.so");
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "dlopen");
    EXPECT_EQ(calls.back(), "dlclose open-handles=0 vbxfc-open-handles=0");
}

TEST_F(RunnerTest, EngineRecordsArgumentsAndDescriptors) {
    SimHost host = SimHost::FromFile("qlogic-single");
    const std::string log = " 1>> /var/vbx/Component.log 2>> /var/vbx/Component.log 3>> /var/vbx/Component.log";
    CommandResult r = host.RunShell("chmod 777 ./qvqlafwupdate; ./qvqlafwupdate /s /f" + log);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(host.Log(), "QLogic flash utility (stand-in)\nUpdating boot code on 1 adapter...done\n");
    std::vector<fcfw::sim::EngineCall> calls = host.EngineCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].engine, "qvqlafwupdate");
    EXPECT_EQ(calls[0].cwd, host.PackageDir());
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"/s", "/f"}));
    EXPECT_EQ(calls[0].fds[1], "/var/vbx/Component.log");
    EXPECT_EQ(calls[0].fds[3], "/var/vbx/Component.log");
    EXPECT_EQ(calls[0].ending, "exit");
}

}  // namespace
