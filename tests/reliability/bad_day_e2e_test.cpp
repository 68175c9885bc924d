// A flash on a bad day: signals, a console that goes away, a kill, a second
// run that waited, and a lock, log or engine that someone else could have
// changed. Each case runs the real fcfw on a simulated host with a slow
// stand-in engine, and checks that the engine ran to its end with nobody
// else flashing, what the log says and the exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/reliability/reliability_support.h"

namespace fcfw::test {
namespace {

const char kLock[] = "/var/vbx/.fcfw-flash.lock";

// An engine that takes `seconds`, notices company (exit 99) and leaves a
// mark when it has ended. `also` runs before it ends.
std::string SlowEngine(const std::string& seconds, const std::string& also = "") {
    return "file qvqlafwupdate mode 0755 <<END\n"
           "#!/bin/sh\n"
           "mkdir /var/vbx/engine-running 2>/dev/null || { echo 'engine: another engine is running'; exit 99; }\n"
           "echo 'engine: flashing'\n"
           "sleep " +
           seconds + "\n" + also +
           "echo 'engine: done'\n"
           "rmdir /var/vbx/engine-running\n"
           ": > /var/vbx/engine-ended\n"
           "exit 0\n"
           "END\n";
}

// Shell lines: wait (boundedly) for the engine to start, or to end.
const char kUntilStarted[] =
    "i=0; while [ ! -d /var/vbx/engine-running ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done; ";
const char kUntilEnded[] =
    "i=0; while [ ! -e /var/vbx/engine-ended ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done; ";
// While the engine runs nobody else may take the lock.
const std::string kProbeLock = std::string("flock -n ") + kLock + " true && echo 'lock free during the flash'; ";

std::string Flashed(const std::string& command) {
    return kRunHeader + "Performing flash -- DO NOT INTERRUPT!\nExecuting flash engine: " + command +
           "\nengine: flashing\nengine: done\nFlash Engine exit code: 0\nFlash complete [1]\n";
}

struct SignalRow {
    std::string name;
    std::string script;  // run with F set to the program; prints "status N"
    int status;
    std::string log;  // what the run appends
    std::string err;  // a line standard error must hold ("" for none at all)
};

std::vector<SignalRow> SignalRows() {
    std::vector<SignalRow> rows;
    for (const char* signal : {"INT", "TERM", "HUP", "QUIT"}) {
        const std::string name = std::string("SIG") + signal;
        rows.push_back(
            {name,
             "\"$F\" /s & P=$!; " + std::string(kUntilStarted) + "kill -" + signal + " $P; sleep 0.2; " + kProbeLock +
                 "wait $P; echo \"status $?\"",
             1,
             Flashed("./qvqlafwupdate /s") + "NOTICE : " + name + " was received during the flash; the run ends now.\n",
             "fcfw: " + name + " received: the flash goes on, and the run ends as soon as the flash engine has ended"});
    }
    // A caller that started fcfw with the signals blocked (supervisors that
    // read their own signals may pass on their mask): they are seen all the
    // same.
    const std::string blocked =
        "perl -MPOSIX -e 'sigprocmask(SIG_BLOCK, POSIX::SigSet->new(SIGINT, SIGTERM, SIGHUP, SIGQUIT)); "
        "exec @ARGV' \"$F\" /s & P=$!; ";
    rows.push_back(
        {"SIGTERM to a run started with the signals blocked",
         blocked + kUntilStarted + "kill -TERM $P; sleep 0.2; " + kProbeLock + "wait $P; echo \"status $?\"", 1,
         Flashed("./qvqlafwupdate /s") + "NOTICE : SIGTERM was received during the flash; the run ends now.\n",
         "fcfw: SIGTERM received: the flash goes on, and the run ends as soon as the flash engine has ended"});
    // Ctrl-C at a terminal goes to its foreground process group: fcfw's,
    // not the engine's. fcfw is alone in that group, as under a shell with
    // job control: script runs the command through $SHELL or /bin/sh, and a
    // shell left waiting there would die of the Ctrl-C itself.
    rows.push_back(
        {"Ctrl-C at the terminal",
         "( " + std::string(kUntilStarted) + "printf '\\003'; " + kUntilEnded +
             "sleep 0.5 ) | script -qfec \"exec \\\"$F\\\"\" /dev/null > /dev/null; echo \"status $?\"",
         1, Flashed("./qvqlafwupdate") + "NOTICE : SIGINT was received during the flash; the run ends now.\n", ""});
    // Nothing survives SIGKILL but the engine, which keeps the lock.
    rows.push_back({"SIGKILL",
                    "\"$F\" /s & P=$!; " + std::string(kUntilStarted) + "kill -KILL $P; wait $P; echo \"status $?\"; " +
                        kProbeLock + kUntilEnded,
                    137,
                    kRunHeader + "Performing flash -- DO NOT INTERRUPT!\nExecuting flash engine: ./qvqlafwupdate "
                                 "/s\nengine: flashing\nengine: done\n",
                    ""});
    // A reader that has gone: standard output is given up, nothing else.
    rows.push_back({"standard output closed",
                    "( \"$F\"; echo \"status $?\" >&2 ) | head -c 1 > /dev/null; " + std::string(kUntilEnded) + "true",
                    1, Flashed("./qvqlafwupdate"), ""});
    return rows;
}

class BadDay : public SimHostTest {};

TEST_F(BadDay, TheFlashOutlivesEverySignal) {
    for (const SignalRow& row : SignalRows()) {
        SCOPED_TRACE(row.name);
        SimHost host = SimHost::FromText(QLogicHost("", SlowEngine("1")));
        const CommandResult r = host.RunShell("F='" + QLogicBinary() + "'; " + row.script);
        const std::string all = r.out + r.err;
        EXPECT_NE(all.find("status " + std::to_string(row.status) + "\n"), std::string::npos) << all;
        EXPECT_EQ(all.find("lock free during the flash"), std::string::npos) << all;
        EXPECT_EQ(host.Log(), row.log);
        ASSERT_EQ(host.EngineCalls().size(), 0u);  // a script engine, no stand-in
        EXPECT_TRUE(host.HasFile("/var/vbx/engine-ended"));
        if (!row.err.empty()) {
            EXPECT_NE(r.err.find(row.err + "\n"), std::string::npos) << r.err;
            // Said once, however many signals came.
            EXPECT_EQ(r.err.find(row.err), r.err.rfind(row.err)) << r.err;
        }
    }
}

// The second run waited while the first flashed the same adapter: it reads
// the versions the first one wrote, and has nothing left to do.
TEST_F(BadDay, ARunThatWaitedDecidesOnTheVersionsAfterTheFlash) {
    const std::string update =
        "sed -i 's/OptionROMVersion v.2.02/OptionROMVersion v.3.28/' /usr/lib/libqlsdm.so.fixture\n";
    SimHost host = SimHost::FromText(QLogicHost("", SlowEngine("1", update)));
    const CommandResult r = host.RunShell("F='" + QLogicBinary() + "'; \"$F\" /s & A=$!; " + kUntilStarted +
                                          "\"$F\" /s; echo \"second $?\"; wait $A; echo \"first $?\"");
    EXPECT_EQ(r.out, "second 3\nfirst 1\n") << r.err;
    // The two runs' lines interleave; the second one's discovery comes after
    // the first one's flash has ended.
    const std::string log = host.Log();
    const std::size_t flashed = log.find("Flash complete [1]\n");
    const std::size_t waited = log.find("NOTICE : Another flash is running; waiting for it to finish.\n");
    const std::size_t decided = log.rfind("Performing discovery...\nNOTICE : No operation was done.\n");
    ASSERT_NE(flashed, std::string::npos) << log;
    EXPECT_LT(waited, flashed) << log;
    EXPECT_NE(decided, std::string::npos) << log;
    EXPECT_GT(decided, flashed) << log;
    EXPECT_EQ(log.find("Executing flash engine: "), log.rfind("Executing flash engine: ")) << log;
}

struct SafetyRow {
    std::string name;
    std::string setup;  // shell commands in the run's namespace, before the run
    std::vector<std::string> args;
    int status;
    std::string log;         // what the run appends ("" for an unwritable log)
    std::string err;         // a line standard error must hold ("" for none)
    std::string after = "";  // a shell command whose output must be `shows`
    std::string shows = "";
};

std::vector<SafetyRow> SafetyRows() {
    const std::string refused = kRunHeader + "ERROR! : Unable to take the flash lock; no flash was done.\n";
    const std::string lock_refused = "fcfw: cannot take the flash lock: ";
    const std::string not_run = kRunHeader +
                                "Performing flash -- DO NOT INTERRUPT!\n"
                                "ERROR! : Flash engine not run: ./qvqlafwupdate is not safe to run.\n"
                                "Flash complete [7]\n";
    const std::string flashed = kRunHeader +
                                "Performing flash -- DO NOT INTERRUPT!\n"
                                "Executing flash engine: ./qvqlafwupdate /s\nflashing\n"
                                "Flash Engine exit code: 0\nFlash complete [1]\n";
    return {
        {"lock is a symbolic link",
         std::string("ln -s /var/vbx/elsewhere ") + kLock + " && ",
         {"/s"},
         7,
         refused,
         lock_refused + kLock + " is a symbolic link; nothing was flashed",
         "ls /var/vbx/elsewhere 2>&1 >/dev/null | wc -l",
         "1\n"},
        {"lock folder writable by all",
         "chmod 777 /var/vbx && ",
         {"/s"},
         7,
         refused,
         lock_refused + "/var/vbx is writable by group or others; nothing was flashed"},
        {"lock owned by another user",
         std::string("touch ") + kLock + " && chown 4321 " + kLock + " && ",
         {"/s"},
         7,
         refused,
         lock_refused + kLock + " is owned by user 4321, not root; nothing was flashed"},
        {"no free inodes",
         "mount -t tmpfs -o mode=0755,nr_inodes=3 fcfw-full /var/vbx && : > /var/vbx/Component.log && "
         "(for i in 1 2 3 4; do touch /var/vbx/fill$i 2>/dev/null; done; true) && ",
         {"/s"},
         7,
         "",
         lock_refused + kLock + " cannot be opened: No space left on device; nothing was flashed",
         "cat /var/vbx/Component.log",
         refused},
        {"nothing to flash needs no lock",
         "chmod 777 /var/vbx && sed -i 's/v.2.02/v.3.28/' /usr/lib/libqlsdm.so.fixture && ",
         {"/s"},
         3,
         kRunHeader + "NOTICE : No operation was done.\n",
         ""},
        {"log is a symbolic link",
         "rm /var/vbx/Component.log && ln -s /var/vbx/target /var/vbx/Component.log && : > /var/vbx/target && ",
         {"/s"},
         7,
         "",
         "fcfw: /var/vbx/Component.log: cannot write to the log: is a symbolic link",
         "wc -c < /var/vbx/target",
         "0\n"},
        {"umask 000",
         "umask 000 && rm /var/vbx/Component.log && ",
         {"/s"},
         1,
         "",
         "",
         std::string("stat -c '%a %n' /var/vbx/Component.log ") + kLock,
         std::string("644 /var/vbx/Component.log\n600 ") + kLock + "\n"},
        {"report under umask 000",
         "umask 000 && ",
         {"/s", "/d", "report.xml"},
         3,
         kRunHeader + "Generating self-discovery XML...done.\n",
         "",
         "stat -c %a report.xml",
         "644\n"},
        {"engine is a symbolic link",
         "mv qvqlafwupdate engine && ln -s engine qvqlafwupdate && ",
         {"/s"},
         7,
         not_run,
         "fcfw: ./qvqlafwupdate: will not run the flash engine: it is a symbolic link"},
        {"engine owned by another user",
         "chown 4321 qvqlafwupdate && ",
         {"/s"},
         7,
         not_run,
         "fcfw: ./qvqlafwupdate: will not run the flash engine: it is owned by user 4321, neither root nor the "
         "package's owner"},
        {"engine owned by the package's owner",
         "chown 4321 qvqlafwupdate . && chmod 644 qvqlafwupdate && ",
         {"/s"},
         1,
         flashed,
         "",
         "stat -c %a qvqlafwupdate",
         "755\n"},
    };
}

TEST_F(BadDay, LockLogAndEngineThatOthersCouldChange) {
    for (const SafetyRow& row : SafetyRows()) {
        SCOPED_TRACE(row.name);
        SimHost host = SimHost::FromText(QLogicHost());
        ASSERT_EQ(host.RunShell("printf 'earlier run\\n' > /var/vbx/Component.log").status, 0);
        std::string words;
        for (const std::string& arg : row.args) words += " '" + arg + "'";
        const std::string after = row.after.empty() ? "" : "; " + row.after;
        const CommandResult r =
            host.RunShell(row.setup + "'" + QLogicBinary() + "'" + words + " > /dev/null; echo \"status $?\"" + after);
        EXPECT_EQ(r.out, "status " + std::to_string(row.status) + "\n" + row.shows) << r.err;
        if (!row.log.empty()) {
            EXPECT_EQ(host.Log(), "earlier run\n" + row.log);
        }
        if (!row.err.empty()) {
            EXPECT_NE(r.err.find(row.err + "\n"), std::string::npos) << r.err;
        }
        const bool ran = row.status == 1;
        EXPECT_EQ(host.EngineCalls().size(), ran ? 1u : 0u);
    }
}

// A report that cannot be completed (the disk fills part-way) leaves the
// one it would have replaced as it was, and nothing beside it.
TEST_F(BadDay, AFailedSaveKeepsTheOldReport) {
    SimHost host = SimHost::FromText(QLogicHost());
    const CommandResult r = host.RunShell(
        "mkdir -p full && mount -t tmpfs -o size=8k fcfw-full full && printf 'old report\\n' > full/report.xml && "
        "(dd if=/dev/zero of=full/fill bs=1k count=64 2>/dev/null; true) && '" +
        QLogicBinary() + "' /s /d full/report.xml; echo \"status $?\"; cat full/report.xml; ls -A full");
    EXPECT_EQ(r.out, "status 3\nold report\nfill\nreport.xml\n") << r.err;
    EXPECT_NE(r.err.find("fcfw: 'full/report.xml': cannot write the discovery report: No space left on device"),
              std::string::npos)
        << r.err;
}

}  // namespace
}  // namespace fcfw::test
