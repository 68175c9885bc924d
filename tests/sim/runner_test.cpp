// The runner: commands see the simulated host at the fixed paths, in the
// package directory, and the real machine is the same afterwards.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "sim/testsupport/file_bytes.h"
#include "sim/testsupport/sim_host.h"
#include "tests/support/programs.h"

namespace {

using fcfw::sim::CommandResult;
using fcfw::sim::SimHost;
using RunnerTest = fcfw::sim::SimHostTest;

// Names, types, sizes and modification times of the places a host covers.
std::map<std::string, std::string> Snapshot() {
    // Each entry maps a path to its mode, size and modification time in nanoseconds, so any write
    // or touch changes the value.
    std::map<std::string, std::string> snap;
    auto note = [&snap](const std::string& path) {
        struct stat st;
        // lstat records a symbolic link itself rather than its target. A missing path is not
        // recorded and returns false.
        if (lstat(path.c_str(), &st) != 0) return false;
        snap[path] = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                     std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
        // Returns true only for a directory, so only existing directories get their entries
        // listed, one level deep.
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
    // pwd printing PackageDir shows that commands start in the package directory.
    EXPECT_EQ(r.out,
              "# FC-HBA libraries\nqlogic\t/usr/lib/libqlsdm.so\n"
              "/sys/devices/pci0000:05/0000:05:00.0/subsystem_vendor\n0x2532\n" +
                  host.PackageDir() + "\n/usr/lib/libqlsdm.so\n");
    // Log returns the host's Component.log, which is where the echo wrote.
    EXPECT_EQ(host.Log(), "written\n");
    // The mixed host also places libraries in new folders and at /usr/lib64.
    SimHost mixed = SimHost::FromFile("mixed");
    // The mixed host is also used, and its > truncates the log, so both kinds of log write are
    // covered before the real paths are compared.
    r = mixed.RunShell("ls /usr/lib/qlogic /usr/lib64/libqlsdm-x86_64.so && echo x > /var/vbx/Component.log");
    EXPECT_EQ(r.status, 0) << r.err;
    // Comparing the snapshots afterwards catches any new, removed, resized or touched entry under
    // the covered real paths.
    EXPECT_EQ(Snapshot(), before);
}

// A file that cannot be opened reads as an empty string.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// exists stays false when lstat fails; in that case content and mtime are left empty.
struct RealFile {
    bool exists = false;
    std::string content;
    std::string mtime;
};

RealFile Real(const std::string& path) {
    RealFile f;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return f;
    f.exists = true;
    f.content = Slurp(path);
    f.mtime = std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    return f;
}

// Writes at any absolute path, new files and changes to real ones alike,
// land in the host folder; the real machine keeps what it had.
TEST_F(RunnerTest, NothingEscapesTheHost) {
    // The process id makes the paths unlikely to already exist on the real machine and keeps
    // concurrent runs apart.
    const std::string tag = "fcfw-escape-" + std::to_string(getpid());
    const std::string report = "/" + tag + ".xml", in_etc = "/etc/" + tag, in_usr = "/usr/lib/" + tag + "/x";
    // The real /etc/passwd and /etc/group must exist, or the checks for changing one and removing
    // the other would prove nothing.
    const RealFile passwd = Real("/etc/passwd");
    ASSERT_TRUE(passwd.exists);
    ASSERT_TRUE(Real("/etc/group").exists);

    SimHost host = SimHost::FromFile("qlogic-single");
    CommandResult r = host.Run({fcfw::test::QLogicBinary(), "/s", "/d", report});
    EXPECT_EQ(r.status, 3) << r.err;
    r = host.RunShell("echo e > " + in_etc + " && mkdir /usr/lib/" + tag + " && echo u > " + in_usr +
                      " && echo x >> /etc/passwd && rm /etc/group");
    EXPECT_EQ(r.status, 0) << r.err;
    // A second command sees the first one's changes, including the removal of /etc/group.
    r = host.RunShell("cat " + in_etc + " " + in_usr + "; test -e /etc/group || echo no-group");
    EXPECT_EQ(r.out, "e\nu\nno-group\n");

    for (const std::string& path : {report, in_etc, in_usr, "/usr/lib/" + tag})
        EXPECT_FALSE(Real(path).exists) << path << " escaped to the real machine";
    const RealFile after = Real("/etc/passwd");
    EXPECT_EQ(after.content, passwd.content);
    // The modification time is checked as well as the content, so a write that restored the old
    // bytes would still be caught.
    EXPECT_EQ(after.mtime, passwd.mtime);
    EXPECT_TRUE(Real("/etc/group").exists);

    // The report written at an absolute path in / is found inside the host.
    EXPECT_NE(host.ReadFile(report).find("<qv_rom_discovery"), std::string::npos);
    EXPECT_EQ(host.ReadFile(in_etc), "e\n");
    EXPECT_EQ(host.ReadFile(in_usr), "u\n");
    EXPECT_EQ(host.ReadFile("/etc/passwd"), passwd.content + "x\n");
    // The removal is kept in the host as well: the file is gone there but still present on the
    // real machine.
    EXPECT_FALSE(host.HasFile("/etc/group"));
}

TEST_F(RunnerTest, HostCanHideRealPathsAndLockTheLog) {
    SimHost host = SimHost::FromText("hide /etc/passwd\nvar-vbx read-only\n");
    CommandResult r = host.RunShell(
        "test -e /etc/passwd && echo passwd; test -e /etc/group && echo group;"
        "echo x >> /var/vbx/Component.log 2>/dev/null || echo read-only");
    // Only the hidden path disappears: /etc/group still shows from the machine, and the append to
    // the read-only log fails.
    EXPECT_EQ(r.out, "group\nread-only\n");
}

// The PCI ID databases that name a PCI function's maker and model (what a
// real FC-HBA library reports follows them) never come from the machine: a
// host shows only its own, at the path libpciaccess reads. The "machine" is a
// host itself, holding every such database, and runs the runner on the
// hosts inside, so the test does not depend on what this machine has.
TEST_F(RunnerTest, MachinesPciIdDatabasesNeverShow) {
    const char* const databases[] = {
        "/usr/share/misc/pci.ids",      "/usr/share/misc/pci.ids.gz", "/usr/share/hwdata/pci.ids",
        "/usr/share/hwdata/pci.ids.gz", "/usr/share/pci.ids",         "/usr/share/pci.ids.gz",
    };
    std::string machine_text, machine_has, show;
    for (const char* path : databases) {
        // The machine host places each database at its path, with content naming that path.
        machine_text += std::string("file ") + path + " machine's " + path + "\n";
        machine_has += std::string("machine's ") + path + "\n";
        show += std::string("test -e ") + path + " && echo \"$(cat " + path + ")\"; ";
    }
    // The trailing true keeps the status at 0 even when the last database test fails.
    show += "true";
    SimHost machine = SimHost::FromText(machine_text);
    machine.Build();
    auto on_host_inside = [&](const std::string& name, const std::string& host_text) {
        const std::string host_file = machine.Folder() + "/" + name + ".host";
        fcfw::sim::WriteBytes(host_file, host_text);
        // The runner is started inside the machine host, so the inner host's view is built from
        // the machine's files rather than this computer's.
        return machine.Run(
            {FCFW_SIM_RUNNER, "--work", machine.Folder() + "/" + name, host_file, "--", "/bin/sh", "-c", show});
    };
    CommandResult r = machine.RunShell(show);
    // Run directly, the machine shows all six databases, one content line each.
    EXPECT_EQ(r.out, machine_has);

    r = on_host_inside("without", "host without\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // A host with no pci-ids shows none of the six, even though the machine that runs it has them
    // all.
    EXPECT_EQ(r.out, "");
    r = on_host_inside("with", "pci-ids <<END\n8086  Intel Corporation\n\t10fb  82599ES\nEND\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // The pci-ids here-document appears at exactly one of the six paths.
    EXPECT_EQ(r.out, "8086  Intel Corporation\n\t10fb  82599ES\n");
}

// The machine's own system bus never shows on a host; the socket a host
// names shows at the bus's fixed path.
TEST_F(RunnerTest, HostHasOnlyTheSystemBusItNames) {
    // stat -L follows the path to the socket and prints its file type and inode number.
    const std::string probe = "test -e /run/dbus/system_bus_socket && stat -L -c '%F %i' /run/dbus/system_bus_socket";
    SimHost without = SimHost::FromFile("empty");
    EXPECT_EQ(without.RunShell(probe + " || echo none").out, "none\n");

    SimHost with = SimHost::FromFile("empty");
    const std::string socket_path = with.Folder() + "/bus.socket";
    // The system-bus directive is appended to the host text before Build.
    with.Append("system-bus " + socket_path);
    with.Build();
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // At most sizeof - 1 bytes are copied, so the zero from address{} stays as the terminator.
    socket_path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    struct stat st;
    ASSERT_EQ(stat(socket_path.c_str(), &st), 0);
    // A matching inode shows the host sees this very socket at the bus path, not a copy of it.
    EXPECT_EQ(with.RunShell(probe).out, "socket " + std::to_string(st.st_ino) + "\n");
    close(fd);
}

TEST_F(RunnerTest, LaterCommandsSeeWhatEarlierOnesLeft) {
    SimHost host = SimHost::FromFile("empty");
    // The log and report.xml written here must still be there for the next command on the same
    // host.
    EXPECT_EQ(host.RunShell("echo one >> /var/vbx/Component.log; echo report > report.xml").status, 0);
    CommandResult r = host.RunShell("cat /var/vbx/Component.log; test -e /etc/hba.conf || echo no-conf");
    EXPECT_EQ(r.out, "one\nno-conf\n");
    // The relative report.xml is read from the package directory, where the command started.
    EXPECT_EQ(host.ReadFile("report.xml"), "report\n");
}

TEST_F(RunnerTest, ReturnsTheCommandsStatus) {
    SimHost host = SimHost::FromFile("empty");
    EXPECT_EQ(host.RunShell("exit 42").status, 42);
    // kill -9 $$ kills the shell itself, so the status is 128 + 9.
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
    // Fields are name, model, last byte of the NodeWWN, subsystem ids and bus:device.function.
    // qlogic-x gives 01, 1077:0138 packed as 01381077, and 00:07.1.
    EXPECT_EQ(r.out, "qlogic-x QLE2460 01 01381077 00:07.1\n");
    r = host.Run({SIM_PROBE, "/usr/lib64/libqlsdm-x86_64.so"});
    // qlogic-y has no pci line, so its ids and address read as zeros. qlogic-x shows 00 from this
    // library, where fail vbxfc-wwn is set for it.
    EXPECT_EQ(r.out, "qlogic-y QLE2462 02 00000000 00:00.0\nqlogic-x QLE2460 00 01381077 00:07.1\n");
    std::vector<std::string> calls = host.TraceCalls("/lib/cim/libqlsdm.so");
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "dlopen");
    // The trace starts with dlopen and ends with dlclose reporting zero open handles of either
    // kind.
    EXPECT_EQ(calls.back(), "dlclose open-handles=0 vbxfc-open-handles=0");
}

TEST_F(RunnerTest, EngineRecordsArgumentsAndDescriptors) {
    SimHost host = SimHost::FromFile("qlogic-single");
    const std::string log = " 1>> /var/vbx/Component.log 2>> /var/vbx/Component.log 3>> /var/vbx/Component.log";
    CommandResult r = host.RunShell("chmod 777 ./qvqlafwupdate; ./qvqlafwupdate /s /f" + log);
    EXPECT_EQ(r.status, 0) << r.err;
    // Whatever the engine writes to fd 1 goes to the log, because of the redirection.
    EXPECT_EQ(host.Log(), "QLogic flash utility (stand-in)\nUpdating boot code on 1 adapter...done\n");
    std::vector<fcfw::sim::EngineCall> calls = host.EngineCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].engine, "qvqlafwupdate");
    // The engine records its working directory, which is the package directory.
    EXPECT_EQ(calls[0].cwd, host.PackageDir());
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"/s", "/f"}));
    EXPECT_EQ(calls[0].fds[1], "/var/vbx/Component.log");
    EXPECT_EQ(calls[0].fds[3], "/var/vbx/Component.log");
    EXPECT_EQ(calls[0].ending, "exit");
}

}  // namespace

namespace {

// Runs the runner as the unprivileged user nobody; returns its status.
int RunAsNobody(const std::vector<std::string>& args, const std::string& out) {
    // In the child, stdout and stderr go to out, supplementary groups are dropped, and then the
    // gid is set before the uid, because once the uid is dropped the gid can no longer be changed.
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        // The exit codes tell the failing step apart: 121 for open or dup2, 122 for dropping
        // identity, 123 for execv.
        if (fd < 0 || dup2(fd, 1) < 0 || dup2(fd, 2) < 0) _exit(121);
        if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)
            _exit(122);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(123);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal returns -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// As an ordinary user the runner goes through a user namespace; this covers
// that path on machines where the tests run as root.
TEST_F(RunnerTest, OrdinaryUserSeesTheSameHost) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to become an ordinary user";
    char folder[] = "/tmp/fcfw-simuser.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    // The folder is made writable for everyone so that nobody can create the out file and the
    // host's work folder.
    chmod(folder, 0777);
    std::string top = folder;
    std::string out = top + "/out";
    // If --check fails for nobody, the folder is removed and the test is skipped rather than
    // failed.
    if (RunAsNobody({FCFW_SIM_RUNNER, "--check"}, out) != 0) {
        std::filesystem::remove_all(top);
        GTEST_SKIP() << "no unprivileged user namespaces here";
    }
    const std::string escape = "/etc/fcfw-escape-user-" + std::to_string(getpid());
    // The host's work folder is put inside the folder made here, so its root can be read
    // afterwards under top + "/host/root".
    int status = RunAsNobody({FCFW_SIM_RUNNER, "--work", top + "/host", "qlogic-single", "--", "/bin/sh", "-c",
                              "cat /etc/hba.conf; echo x >> /var/vbx/Component.log; echo y > " + escape},
                             out);
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(status, 0) << text;
    EXPECT_EQ(text, "# FC-HBA libraries\nqlogic\t/usr/lib/libqlsdm.so\n");
    std::ifstream log(top + "/host/root/var/vbx/Component.log");
    std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    // The log write landed in the host's own root.
    EXPECT_EQ(logged, "x\n");
    EXPECT_EQ(access(escape.c_str(), F_OK), -1) << escape << " escaped to the real machine";
    // The write to an absolute /etc path is absent from the real machine and present under the
    // host's root.
    EXPECT_EQ(Slurp(top + "/host/root" + escape), "y\n");
    std::filesystem::remove_all(top);
}

}  // namespace
