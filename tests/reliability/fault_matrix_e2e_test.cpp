// The fault matrix: every failure point of the stand-in libraries, the flash
// engines, the Emulex kit, the log directory and the report path, one row
// each, run end to end with the real programs on simulated hosts. Every row
// checks the exit status and the exact log text the run added, and that
// nothing else was lost or changed: the earlier log text is kept, the
// package directory is unchanged (besides a finished report), no engine ran
// unless expected, and every library loaded was unloaded again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/reliability/reliability_support.h"

namespace fcfw::test {
namespace {

const std::string kNoAdapters = "WARNING! : No supported adapters found.\n";
const std::string kNothingDone = "NOTICE : No operation was done.\n";
const std::string kFailedStatus = "MRA get returned failed status!\n";
const std::string kKitHeader = "Preparing the Emulex Kit...done\n";

std::string Flashed(int exit_code, int result, const std::string& engine_output = kEngineOutput) {
    return "Performing flash -- DO NOT INTERRUPT!\nExecuting flash engine: ./qvqlafwupdate /s\n" + engine_output +
           "Flash Engine exit code: " + std::to_string(exit_code) + "\nFlash complete [" + std::to_string(result) +
           "]\n";
}

struct Row {
    std::string name;
    std::string host;
    std::vector<std::string> args;  // after the program
    int status;
    std::string log;       // what the run appends to the log
    std::string out = "";  // a text standard output must contain
    int engine_runs = 0;
    std::string report = "";  // the report the run must leave complete
    std::string binary = QLogicBinary();
    std::string setup = "";  // shell commands run before the program, in its namespace (a full disk)
    bool log_writable = true;
};

std::vector<Row> Rows() {
    const std::vector<std::string> install{"/s"};
    const std::vector<std::string> discovery{"/s", "/d", "report.xml"};
    const std::string flashed = Flashed(0, 1);
    std::vector<Row> rows = {
        {"healthy host flashes", QLogicHost(), install, 1, kRunHeader + flashed, "", 1},
        // FC-HBA library steps
        {"register fails", QLogicHost("  fail register\n"), install, 7, kRunHeader + kNoAdapters},
        {"version is 0", QLogicHost("  fail version\n"), install, 7, kRunHeader + kNoAdapters},
        {"load fails", QLogicHost("  fail load\n"), install, 7, kRunHeader + kNoAdapters},
        {"no HBA_RegisterLibrary", QLogicHost("  lacks HBA_RegisterLibrary\n"), install, 7, kRunHeader + kNoAdapters},
        {"no GetVersionHandler", QLogicHost("  null-slot GetVersionHandler\n"), install, 7, kRunHeader + kNoAdapters},
        {"name fails", QLogicHost("  fail name\n"), install, 3, kRunHeader + kNothingDone, kFailedStatus},
        {"open fails", QLogicHost("  fail open\n"), install, 3, kRunHeader + kNothingDone, kFailedStatus},
        {"attributes fail", QLogicHost("  fail attributes\n"), install, 3, kRunHeader + kNothingDone, kFailedStatus},
        {"port attributes fail", QLogicHost("  fail port-attributes\n"), install, 1, kRunHeader + flashed,
         kFailedStatus, 1},
        {"statistics fail", QLogicHost("  fail statistics\n"), install, 1, kRunHeader + flashed, kFailedStatus, 1},
        // vendor identity through the serving library
        {"VBXFC attributes fail (serving)", QLogicHost("  fail vbxfc-attributes\n"), install, 3,
         kRunHeader + kNothingDone},
        {"VBXFC NodeWWN differs (serving)", QLogicHost("  fail vbxfc-wwn\n"), install, 3, kRunHeader + kNothingDone},
        {"no VBXFC_GetAdapterAttributes2 (serving)", QLogicHost("  lacks VBXFC_GetAdapterAttributes2\n"), install, 3,
         kRunHeader + kNothingDone},
        // vendor identity through the directly loaded vendor library
        {"direct lookup works", QLogicDirectHost(), install, 1, kRunHeader + flashed, "", 1},
        {"VBXFC load fails", QLogicDirectHost("  fail vbxfc-load\n"), install, 3, kRunHeader + kNothingDone},
        {"VBXFC name fails", QLogicDirectHost("  fail vbxfc-name\n"), install, 3, kRunHeader + kNothingDone},
        {"VBXFC open fails", QLogicDirectHost("  fail vbxfc-open\n"), install, 3, kRunHeader + kNothingDone},
        {"VBXFC attributes fail", QLogicDirectHost("  fail vbxfc-attributes\n"), install, 3, kRunHeader + kNothingDone},
        {"VBXFC NodeWWN differs", QLogicDirectHost("  fail vbxfc-wwn\n"), install, 3, kRunHeader + kNothingDone},
    };
    for (const char* symbol :
         {"VBXFC_LoadLibrary", "VBXFC_GetNumberOfAdapters", "VBXFC_GetAdapterName", "VBXFC_OpenAdapter",
          "VBXFC_GetAdapterAttributes2", "VBXFC_CloseAdapter", "VBXFC_FreeLibrary"}) {
        rows.push_back({std::string("no ") + symbol, QLogicDirectHost(std::string("  lacks ") + symbol + "\n"), install,
                        3, kRunHeader + kNothingDone});
    }
    const std::vector<Row> more = {
        // the flash engine
        // The shell's own complaints go to the log with the engine's output.
        {"engine missing", QLogicHost("", ""), install, 127,
         kRunHeader + Flashed(127, 127, "sh: 1: ./qvqlafwupdate: not found\n")},
        {"engine not executable", QLogicHost("", "file qvqlafwupdate mode 0644 \"#!/bin/sh\\necho flashing\\n\"\n"),
         install, 1, kRunHeader + flashed},
        {"engine not a program", QLogicHost("", "file qvqlafwupdate mode 0755 \"\\x7f\\x45LF garbage\\n\"\n"), install,
         126, kRunHeader + Flashed(126, 126, "sh: 1: ./qvqlafwupdate: Exec format error\n")},
        {"engine killed by SIGKILL", QLogicHost("", "engine qvqlafwupdate signal 9\n"), install, 137,
         kRunHeader + Flashed(137, 137, "Killed\n"), "", 1},
        {"engine killed by SIGSEGV", QLogicHost("", "engine qvqlafwupdate signal 11 stdout \"flashing\\n\"\n"), install,
         139, kRunHeader + Flashed(139, 139, "flashing\nSegmentation fault\n"), "", 1},
        // the Emulex kit
        {"kit missing", EmulexHost(""), install, 3, kRunHeader + kKitHeader + kNothingDone, "", 0, "", EmulexBinary()},
        {"kit corrupt", EmulexHost("file elxflashStandalone11.2.156.27.zip \"PK\\x03\\x04 not a zip\\n\"\n"), install,
         3, kRunHeader + kKitHeader + kNothingDone, "", 0, "", EmulexBinary()},
        // where the results go; without a writable log the engine's output
        // cannot be redirected, so the shell refuses to start it (status 2)
        {"log directory read-only", QLogicHost() + "var-vbx read-only\n", install, 7, "",
         "ERROR : Unable to write to log file\n", 0, "", QLogicBinary(), "", false},
        {"report directory missing",
         QLogicHost(),
         {"/s", "/d", "missing/report.xml"},
         3,
         kRunHeader + "Generating self-discovery XML...FAILED!\n"},
        {"report path is a directory",
         QLogicHost(),
         {"/s", "/d", "."},
         3,
         kRunHeader + "Generating self-discovery XML...FAILED!\n"},
        // the full file system exists only in the run's namespace: what the
        // run left on it is listed there
        {"report on a full disk",
         QLogicHost(),
         {"/s", "/d", "full/report.xml"},
         3,
         kRunHeader + "Generating self-discovery XML...FAILED!\n",
         "left on the full disk: fill\n",
         0,
         "",
         QLogicBinary(),
         "mkdir -p full && mount -t tmpfs -o size=4k fcfw-full full && "
         "(dd if=/dev/zero of=full/fill bs=1k count=64 2>/dev/null; true) && "},
        {"log on a full disk", QLogicHost(), install, 1, "", "ERROR : Unable to write to log file\n", 1, "",
         QLogicBinary(),
         "mount -t tmpfs -o size=4k,mode=0755 fcfw-full /var/vbx && mkdir -p full && "
         "(dd if=/dev/zero of=/var/vbx/fill bs=1k count=64 2>/dev/null; true) && "},
        {"discovery writes the report", QLogicHost(), discovery, 3,
         kRunHeader + "Generating self-discovery XML...done.\n", "", 0, "report.xml"},
    };
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

// 32-bit builds run the stand-in engines under user-mode emulation, which
// reports a crashed program in a line of its own.
std::string WithoutEmulatorLines(const std::string& log) {
    std::string kept;
    for (std::size_t at = 0; at < log.size();) {
        const std::size_t end = std::min(log.find('\n', at), log.size() - 1) + 1;
        if (log.compare(at, 6, "qemu: ") != 0) kept += log.substr(at, end - at);
        at = end;
    }
    return kept;
}

std::string ShellWords(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words) text += " '" + w + "'";
    return text;
}

class FaultMatrix : public SimHostTest {};

TEST_F(FaultMatrix, EveryFailurePoint) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        SimHost host = SimHost::FromText(row.host);
        if (row.log_writable) {
            ASSERT_EQ(host.RunShell("printf 'earlier run\\n' > /var/vbx/Component.log").status, 0);
        }
        const std::string log_before = host.Log();
        const std::string package_before = PackageSnapshot(host);

        std::vector<std::string> command{row.binary};
        command.insert(command.end(), row.args.begin(), row.args.end());
        const std::string then_list = "; s=$?; echo left on the full disk: $(ls -A full); exit $s";
        const CommandResult r =
            row.setup.empty() ? host.Run(command) : host.RunShell(row.setup + ShellWords(command) + then_list);

        EXPECT_EQ(r.status, row.status) << r.out << r.err;
        EXPECT_EQ(WithoutEmulatorLines(host.Log()), log_before + row.log);
        if (!row.out.empty()) {
            EXPECT_NE(r.out.find(row.out), std::string::npos) << r.out;
        }
        EXPECT_EQ(host.EngineCalls().size(), static_cast<std::size_t>(row.engine_runs));
        EXPECT_TRUE(EveryLoadUnloaded(host));
        std::vector<std::string> outputs;
        if (!row.report.empty()) {
            outputs.push_back(row.report);
            EXPECT_NE(host.ReadFile(row.report).find("</qv_rom_discovery>"), std::string::npos);
        }
        EXPECT_EQ(PackageSnapshot(host, outputs), package_before);
    }
}

}  // namespace
}  // namespace fcfw::test
