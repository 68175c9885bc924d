// What the person at the console gets: help and version without a flash
// (and without a log file),
// ignored words named, one line on standard error per failure, progress seen
// as it happens, and a live discovery count on a terminal. None of it may
// change standard output, the log or the exit status.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fcfw/build_info.h"
#include "paths/host_paths.h"
#include "tests/support/programs.h"
#include "tests/support/run_texts.h"

namespace fcfw::test {
namespace {

using ConsoleRun = fcfw::sim::SimHostTest;

const std::string kEmulexBinary = EmulexBinary();

// What qlogic-single logs when it flashes (its engine exits with 0).
const std::string kFlashedLog = kSeparator +
                                "Loading references...done.\n"
                                "Performing discovery...\n"
                                "Performing flash -- DO NOT INTERRUPT!\n"
                                "Executing flash engine: ./qvqlafwupdate\n"
                                "QLogic flash utility (stand-in)\n"
                                "Updating boot code on 1 adapter...done\n"
                                "Flash Engine exit code: 0\n"
                                "Flash complete [1]\n";

// sim/hosts/qlogic-single up to its engine, for a test's own engine.
std::string QLogicSingleWithoutEngine() {
    std::ifstream in(std::string(FCFW_SIM_HOSTS_DIR) + "/qlogic-single.host");
    std::ostringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    return all.substr(0, all.find("\nengine ") + 1);
}

std::string ShellWords(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words) text += " '" + w + "'";
    return text;
}

TEST_F(ConsoleRun, AskingForHelpOrVersionNeverFlashes) {
    struct Case {
        std::string binary;
        std::string word;
        int status;
        std::string out;
    };
    const Case cases[] = {
        {QLogicBinary(), "--help", 0, kUsage},
        {QLogicBinary(), "--version", 0, std::string("fcfw ") + FCFW_VERSION + "\n"},
        {kEmulexBinary, "--version", 0, std::string("fcfw-emulex ") + FCFW_VERSION + "\n"},
        {QLogicBinary(), "/?", 3, kUsage},
        {QLogicBinary(), "-?", 3, kUsage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.binary + " " + c.word);
        // An upgrade is pending and the engine is there: only the word
        // keeps the run from flashing.
        SimHost host = SimHost::FromFile("qlogic-single");
        const CommandResult r = host.Run({c.binary, "/f", c.word, "/d"});
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(host.Log(), "");
        // --help and --version leave no trace on the host: not even an
        // empty log file.
        if (c.status == 0) {
            EXPECT_FALSE(host.HasFile("/var/vbx/Component.log"));
        }
        EXPECT_TRUE(host.EngineCalls().empty());
    }
}

TEST_F(ConsoleRun, UnknownWordsAreNamedAndOtherwiseIgnored) {
    SimHost host = SimHost::FromFile("qlogic-single");
    CommandResult r = RunFcfw(host, {"/D", "x"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              kFlashedLog.substr(0, kFlashedLog.find("QLogic")) + "Flash Engine exit code: 0\nFlash complete [1]\n");
    EXPECT_EQ(host.Log(), kFlashedLog);
    EXPECT_EQ(r.err,
              "fcfw: ignoring unknown word '/D' (options are case-sensitive)\n"
              "fcfw: ignoring unknown word 'x'\n");
    EXPECT_EQ(host.EngineCalls().size(), 1u);

    // The report path is no unknown word; a word cannot drive the terminal.
    r = RunFcfw(host, {"/s", "/d", "report.xml", "\x1b[2J"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "fcfw: ignoring unknown word '\\x1b[2J'\n");
}

// One row per failure the console is told about. Standard output, the log
// and the exit status are exactly what they always were.
struct FailureRow {
    std::string name;
    std::string host;
    std::string setup;  // shell commands run first, in the run's namespace
    std::vector<std::string> command;
    int status;
    std::string out;
    std::string log;
    std::string err_line;   // a line standard error must hold
    bool err_only = false;  // ... and nothing else (no tool's own output)
};

std::string QLogicSingle() { return "host-file qlogic-single"; }

std::vector<FailureRow> FailureRows() {
    const std::string fcfw = QLogicBinary();
    const std::string header = kRunHeader;
    const std::string not_generated = header + "Generating self-discovery XML...FAILED!\n";
    const std::string flash_start =
        header + "Performing flash -- DO NOT INTERRUPT!\nExecuting flash engine: ./qvqlafwupdate\n";
    auto flashed = [&](const std::string& shell_says, int code) {
        const std::string end =
            "Flash Engine exit code: " + std::to_string(code) + "\nFlash complete [" + std::to_string(code) + "]\n";
        return std::vector<std::string>{flash_start + end, flash_start + shell_says + end};
    };
    const std::string emulex_done = header + "Preparing the Emulex Kit...done\nNOTICE : No operation was done.\n";
    std::string log_errors;
    for (int piece = 0; piece < 14; ++piece) log_errors += kLogWriteError;
    const std::vector<std::string> engine_missing = flashed("sh: 1: ./qvqlafwupdate: not found\n", 127);
    const std::vector<std::string> engine_denied = flashed("sh: 1: ./qvqlafwupdate: Permission denied\n", 126);
    const std::string emulex = std::string(R"(file reference.xml <<END
<trivo_fchba_reference><devices><device>
  <device_id value="10DF.F100.10DF.F100"/><firmware value="2.02A10"/><bios value="5.12A2"/>
</device></devices></trivo_fchba_reference>
END
)");
    const std::string kit =
        "kit 11.2.156.27\n  query \"HBA=LPe12002-M8, PCI ID=F100, VID=10DF, SSID=F100, SVID=10DF, "
        "Firmware=US2.01A12, Boot Code=UB5.02A1\"\n";
    return {
        {"reference file missing",
         "",
         "",
         {fcfw},
         7,
         kNoReference,
         kNoReference,
         "fcfw: reference.xml: cannot read the reference file: No such file or directory",
         true},
        {"reference file is a directory",
         "file reference.xml/keep x\n",
         "",
         {fcfw},
         7,
         kNoReference,
         kNoReference,
         "fcfw: reference.xml: cannot read the reference file: Is a directory",
         true},
        {"reference file malformed",
         "file reference.xml <trivo_fchba_reference><devices></trivo_fchba_reference>\n",
         "",
         {fcfw},
         7,
         kNoReference,
         kNoReference,
         "fcfw: reference.xml: reference file not well-formed: line 1: Opening and ending tag mismatch: devices "
         "line 1 and trivo_fchba_reference",
         true},
        {"reference file declares an entity",
         "file reference.xml \"<!DOCTYPE r [\\n<!ENTITY e 'x'>]>\\n<r/>\\n\"\n",
         "",
         {fcfw},
         7,
         kNoReference,
         kNoReference,
         "fcfw: reference.xml: reference file not well-formed: line 2: entity declarations are not accepted",
         true},
        {"report folder missing",
         QLogicSingle(),
         "",
         {fcfw, "/d", "missing/report.xml"},
         3,
         not_generated,
         not_generated,
         "fcfw: 'missing/report.xml': cannot create the discovery report: No such file or directory",
         true},
        {"report on a full disk",
         QLogicSingle(),
         "mkdir -p full && mount -t tmpfs -o size=4k fcfw-full full && "
         "(dd if=/dev/zero of=full/fill bs=1k count=64 2>/dev/null; true) && ",
         {fcfw, "/d", "full/report.xml"},
         3,
         not_generated,
         not_generated,
         "fcfw: 'full/report.xml': cannot write the discovery report: No space left on device",
         true},
        // Without a log the shell cannot redirect the engine's output and
        // does not start it (exit code 2, result 7).
        {"log not writable",
         QLogicSingle() + "var-vbx read-only\n",
         "",
         {fcfw, "/s"},
         7,
         log_errors,
         "",
         "fcfw: /var/vbx/Component.log: cannot write to the log: Read-only file system"},
        {"flash engine missing",
         QLogicSingle(),
         "rm qvqlafwupdate && ",
         {fcfw},
         127,
         engine_missing[0],
         engine_missing[1],
         "fcfw: ./qvqlafwupdate: cannot run the flash engine: No such file or directory"},
        // A package on read-only media: the engine cannot be made executable.
        {"flash engine not executable",
         QLogicSingle(),
         "chmod 644 qvqlafwupdate && mount --bind . . && mount -o remount,bind,ro . && cd \"$PWD\" && ",
         {fcfw},
         126,
         engine_denied[0],
         engine_denied[1],
         "fcfw: ./qvqlafwupdate: cannot run the flash engine: Permission denied"},
        {"Emulex kit missing",
         emulex,
         "",
         {kEmulexBinary},
         3,
         emulex_done,
         emulex_done,
         "fcfw-emulex: elxflashStandalone*.zip: no Emulex kit in the package"},
        {"Emulex kit not unpacked",
         emulex + "file elxflashStandalone11.2.156.27.zip \"PK\\x03\\x04 not a zip\\n\"\n",
         "",
         {kEmulexBinary},
         3,
         emulex_done,
         emulex_done,
         "fcfw-emulex: elxflashStandalone11.2.156.27.zip: Emulex kit not unpacked: no "
         "./elxflashStandalone*/lx/elxflash.sh after unzip"},
        {"two Emulex kits",
         emulex + kit,
         "cp elxflashStandalone11.2.156.27.zip elxflashStandalone2.zip && ",
         {kEmulexBinary},
         3,
         emulex_done,
         emulex_done,
         "fcfw-emulex: elxflashStandalone*.zip: more than one Emulex kit in the package: "
         "elxflashStandalone11.2.156.27.zip, elxflashStandalone2.zip"},
        // Not root: told first; the run goes on and, without the log, fails
        // as it always did.
        {"not root",
         "",
         "",
         {"setpriv", "--reuid", "65534", "--regid", "65534", "--clear-groups", fcfw, "/s"},
         7,
         kLogWriteError + kLogWriteError + kLogWriteError,
         "",
         "fcfw: not running as root (effective user id 65534): the run goes on, but may fail"},
    };
}

SimHost HostFor(const std::string& text) {
    const std::string file_marker = "host-file qlogic-single";
    if (text.compare(0, file_marker.size(), file_marker) == 0) {
        SimHost host = SimHost::FromFile("qlogic-single");
        host.Append(text.substr(file_marker.size()));
        return host;
    }
    SimHost host = SimHost::FromFile("empty");
    host.Append(text);
    return host;
}

TEST_F(ConsoleRun, EveryFailureSaysWhyOnStandardError) {
    for (const FailureRow& row : FailureRows()) {
        SCOPED_TRACE(row.name);
        SimHost host = HostFor(row.host);
        const CommandResult r = host.RunShell(row.setup + ShellWords(row.command));
        EXPECT_EQ(r.status, row.status);
        EXPECT_EQ(r.out, row.out);
        EXPECT_EQ(host.Log(), row.log);
        const std::string line = row.err_line + "\n";
        if (row.err_only) {
            EXPECT_EQ(r.err, line);
        } else {
            const std::size_t at = r.err.find(line);
            EXPECT_TRUE(at == 0 || (at != std::string::npos && r.err[at - 1] == '\n')) << r.err;
            // Once per run, however many pieces failed.
            EXPECT_EQ(r.err.find(line, at + 1), std::string::npos) << r.err;
        }
    }
}

// The engine waits until the reader of fcfw's standard output has seen the
// flash message; it gives up (exit 9) when the message is still held back.
TEST_F(ConsoleRun, PipeSeesTheFlashMessageBeforeTheEngineEnds) {
    SimHost host = SimHost::FromText(QLogicSingleWithoutEngine());
    host.Append(R"(file qvqlafwupdate mode 0755 <<END
#!/bin/sh
i=0
while [ ! -e seen ] && [ $i -lt 200 ]; do sleep 0.1; i=$((i+1)); done
if [ -e seen ]; then echo "engine: the reader saw the flash message"; exit 0; fi
echo "engine: gave up waiting"; exit 9
END
)");
    const CommandResult r = host.RunShell("'" + QLogicBinary() +
                                          "' | while IFS= read -r line; do echo \"$line\"; case \"$line\" in "
                                          "'Performing flash -- DO NOT INTERRUPT!') : > seen ;; esac; done");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(host.Log().find("engine: the reader saw the flash message\nFlash Engine exit code: 0\n"),
              std::string::npos)
        << host.Log();
    EXPECT_NE(r.out.find("Flash complete [1]\n"), std::string::npos) << r.out;
}

// On a terminal the count is drawn in place and erased; off it (every test
// above) standard error stays free of it.
TEST_F(ConsoleRun, DiscoveryCountsAdaptersOnATerminal) {
    SimHost host = SimHost::FromFile("mixed");
    const CommandResult r = host.RunShell("script -qec \"'" + QLogicBinary() + "' /s /d report.xml\" /dev/null");
    EXPECT_EQ(r.status, 3) << r.err;
    const std::string erase = "\r\033[K";
    EXPECT_NE(r.out.find(erase + "discovering adapters: 1/"), std::string::npos) << r.out;
    // The last count shows every adapter, and nothing is left of it.
    const std::size_t last = r.out.rfind("discovering adapters: ");
    ASSERT_NE(last, std::string::npos);
    const std::string shown = r.out.substr(last + 22, r.out.find('\r', last) - last - 22);
    const std::size_t slash = shown.find('/');
    ASSERT_NE(slash, std::string::npos) << shown;
    EXPECT_EQ(shown.substr(0, slash), shown.substr(slash + 1));
    EXPECT_EQ(r.out.substr(r.out.size() - erase.size()), erase);
}

// The caller's PATH never chooses the tools a root run starts: the engine,
// and the shell tools before it, see only the system's folders.
TEST_F(ConsoleRun, ToolsAreFoundThroughTheFixedSafePath) {
    SimHost host = SimHost::FromText(QLogicSingleWithoutEngine());
    host.Append(R"(file qvqlafwupdate mode 0755 <<END
#!/bin/sh
echo "engine PATH=$PATH"
END
)");
    const CommandResult r = host.RunShell("PATH=/tmp/elsewhere:$PATH '" + QLogicBinary() + "' /s");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(host.Log().find(std::string("engine PATH=") + fcfw::paths::kSafePath + "\n"), std::string::npos)
        << host.Log();
}

}  // namespace
}  // namespace fcfw::test
