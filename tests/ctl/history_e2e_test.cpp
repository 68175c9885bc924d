// fcfwctl history on simulated hosts: the runs the programs made, newest
// first, each with its adapters (by the keys fcfwctl devices uses) and their
// versions; valid against its schema, unfinished runs included.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/ctl/ctl_run.h"

namespace fcfw::test {
namespace {

using sim::SimHost;

// Adds nothing to sim::SimHostTest; it only groups the history tests under one fixture name.
class HistoryCommandTest : public sim::SimHostTest {};

// The mixed host, its QLogic engine taking a second and marking its start.
std::string HostWithSlowQLogicEngine() {
    // The whole host description is read as text so that one engine line can be swapped before the
    // host is built from it.
    std::ifstream in(std::string(FCFW_SIM_HOSTS_DIR) + "/mixed.host");
    std::stringstream text;
    text << in.rdbuf();
    std::string host = text.str();
    const std::string engine = "engine qvqlafwupdate exit 0";
    const std::size_t at = host.find(engine);
    EXPECT_NE(at, std::string::npos);
    // The replaced span runs from the engine line's start up to its newline, so the lines after it
    // stay intact; the two marker files let a caller wait for the engine to start and to end
    // around its one-second sleep.
    host.replace(at, host.find('\n', at) - at,
                 "file qvqlafwupdate mode 0755 <<END\n#!/bin/sh\n: > /var/vbx/engine-started\nsleep 1\n"
                 ": > /var/vbx/engine-ended\nEND");
    return host;
}

// Returns the first adapter whose key equals value; with no match it records a failure and returns
// a static null Json, because a reference to a local would dangle.
const Json& Named(const Json& adapters, const std::string& key, const std::string& value) {
    for (const Json& adapter : adapters)
        if (adapter.at(key) == value) return adapter;
    static const Json none;
    ADD_FAILURE() << "no adapter with " << key << " " << value;
    return none;
}

TEST_F(HistoryCommandTest, ListsEveryRunNewestFirstWithAdaptersAndVersions) {
    SimHost host = SimHost::FromText(HostWithSlowQLogicEngine());
    // An install run killed during its flash, a discovery run, an install run.
    const sim::CommandResult killed =
        host.RunShell("\"" + ProgramBinary("fcfw") +
                      "\" /s & P=$!; "
                      "i=0; while [ ! -e /var/vbx/engine-started ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done; "
                      "kill -KILL $P; wait $P; "
                      "i=0; while [ ! -e /var/vbx/engine-ended ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done");
    // The shell above waits at most 600 × 0.05 s = 30 s for each marker and kills fcfw with
    // SIGKILL, so that run never records its end; these two runs follow, expected to exit 3 and 1.
    EXPECT_EQ(host.Run({ProgramBinary("fcfw-emulex"), "/d", "report.xml"}).status, 3);
    EXPECT_EQ(host.Run({ProgramBinary("fcfw-brocade"), "/s"}).status, 1);

    const Json history = RunCtlJson(host, {"history"});
    const Json& entries = history.at("entries");
    // Three runs make three entries; index 0 is the last run, brocade, and index 2 is the killed
    // fcfw run.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].at("program"), "fcfw-brocade");
    EXPECT_EQ(entries[1].at("program"), "fcfw-emulex");
    EXPECT_EQ(entries[2].at("program"), "fcfw");
    // Ids grow with each run, so newest first means descending ids.
    EXPECT_GT(entries[0].at("id"), entries[1].at("id"));

    const Json& brocade = entries[0];
    EXPECT_EQ(brocade.at("finished"), true);
    EXPECT_EQ(brocade.at("exit_status"), 1);
    EXPECT_EQ(brocade.at("engine"),
              (Json{{"command", "./bcu boot --update bfa_boot_fw -a"}, {"exit_code", 0}, {"signal", nullptr}}));
    EXPECT_EQ(Named(brocade.at("adapters"), "name", "bfa-1860-0").at("items"),
              (Json::array({{{"type", "Boot BIOS ROM"},
                             {"active_version", "3.0.3.0"},
                             {"version", "3.2.3.0"},
                             {"action", "upgrade"}}})));

    const Json& emulex = entries[1];
    EXPECT_EQ(emulex.at("exit_status"), 3);
    // The discovery run starts no engine, so its engine is null.
    EXPECT_EQ(emulex.at("engine"), nullptr);
    const Json& kit_adapter = Named(emulex.at("adapters"), "device_id", "10DF.F100.10DF.F100");
    ASSERT_EQ(kit_adapter.at("items").size(), 2u);
    EXPECT_EQ(kit_adapter.at("items")[0].at("active_version"), "2.01A12");
    EXPECT_EQ(kit_adapter.at("items")[0].at("version"), "2.02A10");

    const Json& unfinished = entries[2];
    // The killed run keeps null end, exit status and engine exit_code, even though its engine went
    // on to finish after fcfw died.
    EXPECT_EQ(unfinished.at("finished"), false);
    EXPECT_EQ(unfinished.at("ended"), nullptr);
    EXPECT_EQ(unfinished.at("exit_status"), nullptr);
    EXPECT_EQ(unfinished.at("engine"),
              (Json{{"command", "./qvqlafwupdate /s"}, {"exit_code", nullptr}, {"signal", nullptr}}));

    // An adapter is described as fcfwctl devices describes it.
    const Json devices = RunCtlJson(host, {"devices"});
    // Each adapter that fcfwctl devices lists must appear in the unfinished run under the same
    // name, with equal identity fields.
    for (const Json& adapter : devices.at("adapters")) {
        const Json& recorded = Named(unfinished.at("adapters"), "name", adapter.at("name"));
        for (const char* key : {"serial_number", "model", "node_wwn", "port_wwns", "pci_location", "device_id"})
            EXPECT_EQ(recorded.at(key), adapter.at(key)) << adapter.at("name") << " " << key;
    }

    // --limit 1 keeps only the newest entry, which must equal the first entry of the full listing.
    const Json newest = RunCtlJson(host, {"history", "--limit", "1"});
    ASSERT_EQ(newest.at("entries").size(), 1u);
    EXPECT_EQ(newest.at("entries")[0], brocade);

    const sim::CommandResult text = RunCtl(host, {"history"});
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("unfinished"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Boot BIOS ROM: 3.0.3.0 -> 3.2.3.0 (upgrade)"), std::string::npos) << text.out;
    // The text form ends with a line that counts the entries.
    EXPECT_NE(text.out.find("\n3 entries\n"), std::string::npos) << text.out;
}

TEST_F(HistoryCommandTest, AHostWithoutHistoryHasNoEntries) {
    // No database; an empty one (a first run that could not lay it out).
    for (const std::string& text : {std::string(), std::string("file /var/lib/fcfw/history.db \"\"\n")}) {
        SCOPED_TRACE(text);
        SimHost host = SimHost::FromText(text);
        EXPECT_EQ(RunCtlJson(host, {"history"}).at("entries"), Json::array());
        // The file exists afterwards only on the host that already had it, so listing the history
        // creates no database.
        EXPECT_EQ(host.HasFile("/var/lib/fcfw/history.db"), !text.empty());  // reading creates nothing
    }
}

TEST_F(HistoryCommandTest, AnUnreadableHistoryIsAnErrorOnStandardError) {
    // 600 'x' bytes are not a history the reader accepts, so the command must fail with status 2.
    SimHost host = SimHost::FromText("file /var/lib/fcfw/history.db \"" + std::string(600, 'x') + "\"\n");
    const sim::CommandResult r = RunCtl(host, {"history"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    // rfind from position 0 returns 0 only when standard error starts with this prefix.
    EXPECT_EQ(r.err.rfind("fcfwctl: cannot read the update history: /var/lib/fcfw/history.db: ", 0), 0u) << r.err;
    // The same reason as the JSON document's one message, with no entries.
    const Json document = RunCtlJson(host, {"history"}, 2);
    ASSERT_EQ(document.at("messages").size(), 1u);
    // Standard error equals the JSON message text with the program prefix and a newline added.
    EXPECT_EQ(r.err, "fcfwctl: " + document.at("messages").at(0).at("text").get<std::string>() + "\n");
    EXPECT_FALSE(document.contains("entries"));
}

}  // namespace
}  // namespace fcfw::test
