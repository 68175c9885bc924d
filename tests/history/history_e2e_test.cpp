// The update history of the three programs on simulated hosts: what each
// run's entry holds, a run killed during its flash, concurrent runs, and a
// database the run cannot use, which must change nothing of the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "fcfw/build_info.h"
#include "files/sha256_file.h"
#include "history/history_entry.h"
#include "tests/history/history_support.h"

namespace fcfw::test {
namespace {

using history::HistoryAdapter;

const char kNotKept[] = "the update history is not kept: ";

struct ProgramRow {
    std::string binary;
    std::string program;
    std::string engine_line;  // the mixed host's line of the program's engine
    std::string failing;      // that line with the engine failing (exit code 2)
    std::string engine;       // the start of the engine command
    std::string adapter;      // the adapter's name, or its identity where the program knows no name
    std::string item;         // one item of it: type, active version, package version
    std::string active;
    std::string version;
};

std::vector<ProgramRow> ProgramRows() {
    return {
        {QLogicBinary(), "fcfw",
         "engine qvqlafwupdate exit 0 stdout \"qvqlafwupdate (stand-in): 3 adapters updated\\n\"",
         "engine qvqlafwupdate exit 2", "./qvqlafwupdate /s", "qlogic-qle2562-0", "Boot BIOS ROM", "2.02", "3.28"},
        {BrocadeBinary(), "fcfw-brocade", "engine bcu exit 0 stdout \"bcu (stand-in): boot image updated\\n\"",
         "engine bcu exit 2", "./bcu boot --update bfa_boot_fw", "bfa-1860-0", "Boot BIOS ROM", "3.0.3.0", "3.2.3.0"},
        {EmulexBinary(), "fcfw-emulex", "  exit-update 0", "  exit-update 2", "./elxflashStandalone",
         "10DF.F100.10DF.F100", "Firmware", "2.01A12", "2.02A10"},
    };
}

const HistoryAdapter* FindAdapter(const HistoryEntry& entry, const std::string& key) {
    for (const HistoryAdapter& a : entry.adapters)
        if (a.name == key || (a.name.empty() && a.device_id == key)) return &a;
    return nullptr;
}

// What every finished entry holds of its run.
void ExpectEntryOfRun(const HistoryEntry& e, const ProgramRow& row, const SimHost& host, int status) {
    EXPECT_EQ(e.program, row.program);
    EXPECT_EQ(e.version, FCFW_VERSION);
    EXPECT_EQ(e.command_line.compare(0, row.binary.size(), row.binary), 0) << e.command_line;
    EXPECT_EQ(e.package, host.PackageDir());
    EXPECT_EQ(e.reference_sha256, fcfw::files::Sha256OfBytes(host.ReadFile("reference.xml")));
    EXPECT_TRUE(e.Finished());
    EXPECT_EQ(e.exit_status, status);
    EXPECT_LE(e.started, *e.ended);
    const HistoryAdapter* adapter = FindAdapter(e, row.adapter);
    ASSERT_NE(adapter, nullptr) << row.adapter;
    const auto item = std::find_if(adapter->items.begin(), adapter->items.end(),
                                   [&row](const history::HistoryItem& i) { return i.type == row.item; });
    ASSERT_NE(item, adapter->items.end());
    EXPECT_EQ(item->active_version, row.active);
    EXPECT_EQ(item->version, row.version);
    EXPECT_EQ(item->action, "upgrade");
}

class History : public SimHostTest {};

TEST_F(History, EveryRunOfEveryProgramHasItsEntry) {
    for (const ProgramRow& row : ProgramRows()) {
        SCOPED_TRACE(row.program);
        struct Case {
            std::string name;
            std::string host;
            std::vector<std::string> words;
            std::optional<int> engine_exit;  // none: no engine ran
        };
        const std::vector<Case> cases = {
            {"discovery", MixedHost(), {"/d", "report.xml"}, std::nullopt},
            {"flash", MixedHost(), {"/s"}, 0},
            {"failed flash", MixedHost(row.engine_line, row.failing), {"/s"}, 2},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SimHost host = SimHost::FromText(c.host);
            const CommandResult r = RunFcfw(host, c.words, row.binary);
            EXPECT_EQ(r.err.find(kNotKept), std::string::npos) << r.err;
            const std::vector<HistoryEntry> entries = HistoryOf(host);
            ASSERT_EQ(entries.size(), 1u);
            ExpectEntryOfRun(entries[0], row, host, r.status);
            if (!c.engine_exit) {
                EXPECT_FALSE(entries[0].engine.has_value());
                continue;
            }
            ASSERT_TRUE(entries[0].engine.has_value());
            EXPECT_EQ(entries[0].engine->command.compare(0, row.engine.size(), row.engine), 0)
                << entries[0].engine->command;
            EXPECT_EQ(entries[0].engine->exit_code, c.engine_exit);
            EXPECT_FALSE(entries[0].engine->signal.has_value());
        }
    }
}

// An engine that takes its time, marking when it has started and ended.
const char kSlowEngine[] =
    "file qvqlafwupdate mode 0755 <<END\n"
    "#!/bin/sh\n"
    ": > /var/vbx/engine-started\n"
    "sleep 1\n"
    ": > /var/vbx/engine-ended\n"
    "exit 0\n"
    "END";

TEST_F(History, ARunKilledDuringTheFlashStaysUnfinished) {
    SimHost host = SimHost::FromText(MixedHost(ProgramRows()[0].engine_line, kSlowEngine));
    const CommandResult r =
        host.RunShell("\"" + QLogicBinary() +
                      "\" /s & P=$!; "
                      "i=0; while [ ! -e /var/vbx/engine-started ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done; "
                      "kill -KILL $P; wait $P; echo \"status $?\"; "
                      "i=0; while [ ! -e /var/vbx/engine-ended ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done");
    EXPECT_NE(r.out.find("status 137\n"), std::string::npos) << r.out;
    const std::vector<HistoryEntry> entries = HistoryOf(host);
    ASSERT_EQ(entries.size(), 1u);
    const HistoryEntry& e = entries[0];
    EXPECT_FALSE(e.Finished());
    EXPECT_FALSE(e.exit_status.has_value());
    ASSERT_TRUE(e.engine.has_value());
    EXPECT_EQ(e.engine->command, "./qvqlafwupdate /s");
    EXPECT_FALSE(e.engine->exit_code.has_value());
    EXPECT_FALSE(e.adapters.empty());
}

TEST_F(History, TenConcurrentRunsLeaveTenCompleteEntries) {
    SimHost host = SimHost::FromText(MixedHost());
    // Install runs and discovery runs at once: the install runs take turns
    // at the flash lock, the discovery runs do not wait for them.
    const std::string program = QLogicBinary();
    const CommandResult r = host.RunShell("for i in 1 2 3 4 5; do \"" + program + "\" /s > /dev/null & \"" + program +
                                          "\" /d report$i.xml > /dev/null & done; wait");
    EXPECT_EQ(r.err.find(kNotKept), std::string::npos) << r.err;
    const std::vector<HistoryEntry> entries = HistoryOf(host);
    ASSERT_EQ(entries.size(), 10u);
    std::set<std::int64_t> ids;
    int installs = 0;
    for (const HistoryEntry& e : entries) {
        ids.insert(e.id);
        EXPECT_TRUE(e.Finished()) << e.id;
        EXPECT_FALSE(e.adapters.empty()) << e.id;
        if (e.engine) {
            ++installs;
            EXPECT_EQ(e.exit_status, 1);
        } else {
            EXPECT_EQ(e.exit_status, 3);
        }
    }
    EXPECT_EQ(ids.size(), 10u);
    EXPECT_EQ(installs, 5);
    EXPECT_GT(entries.front().id, entries.back().id);  // newest first
}

// A database the run cannot use: the run is the same as with a good one,
// but for one line on standard error, and nothing is written through it.
TEST_F(History, AnUnusableDatabaseChangesNothingOfTheRun) {
    struct Fault {
        std::string name;
        std::string host;       // added to the mixed host
        std::string untouched;  // a file that must keep its bytes
    };
    const std::vector<Fault> faults = {
        {"a symbolic link", "symlink /var/lib/fcfw/history.db /var/lib/fcfw/elsewhere.db\n", ""},
        {"a symbolic link to a database",
         "symlink /var/lib/fcfw/history.db /var/lib/fcfw/real.db\nfile /var/lib/fcfw/real.db \"\"\n",
         "/var/lib/fcfw/real.db"},
        {"a read-only folder", "var-lib-fcfw read-only\n", ""},
        {"not a database", "file /var/lib/fcfw/history.db \"" + std::string(600, 'x') + "\\n\"\n",
         "/var/lib/fcfw/history.db"},
    };
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"/s"}, std::vector<std::string>{"/d", "report.xml"}}) {
        SCOPED_TRACE(words.front());
        SimHost good = SimHost::FromText(MixedHost());
        const CommandResult expected = RunFcfw(good, words);
        for (const Fault& fault : faults) {
            SCOPED_TRACE(fault.name);
            SimHost host = SimHost::FromText(MixedHost() + fault.host);
            host.Build();
            const std::string before = fault.untouched.empty() ? "" : host.ReadFile(fault.untouched);
            const CommandResult r = RunFcfw(host, words);
            EXPECT_EQ(r.status, expected.status);
            EXPECT_EQ(r.out, expected.out);
            EXPECT_EQ(host.Log(), good.Log());
            EXPECT_EQ(host.ReadFile("report.xml"), good.ReadFile("report.xml"));
            EXPECT_EQ(host.EngineCalls().size(), good.EngineCalls().size());
            // The good run's standard error and one line more.
            const std::vector<std::string> said = LinesWith(r.err, kNotKept);
            ASSERT_EQ(said.size(), 1u) << r.err;
            EXPECT_EQ(said[0].rfind("fcfw: the update history is not kept: /var/lib/fcfw", 0), 0u) << said[0];
            std::string rest = r.err;
            rest.erase(rest.find(said[0]), said[0].size() + 1);
            EXPECT_EQ(rest, expected.err);
            if (!fault.untouched.empty()) {
                EXPECT_EQ(host.ReadFile(fault.untouched), before);
            }
            EXPECT_FALSE(host.HasFile("/var/lib/fcfw/elsewhere.db"));
        }
    }
}

}  // namespace
}  // namespace fcfw::test
