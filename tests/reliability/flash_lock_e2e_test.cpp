// No two flashes at once: install runs on one host take turns around the
// flash step, the one that waited says so in one log line, and a discovery
// run never waits for a flash.
#include <gtest/gtest.h>

#include <string>

#include "tests/reliability/reliability_support.h"

namespace fcfw::test {
namespace {

const char kWaitLine[] = "NOTICE : Another flash is running; waiting for it to finish.\n";

// An engine that notices company: it marks its run with a directory that
// only one process can create, keeps it for `seconds`, and exits 99 if
// another engine held it already.
std::string WatchfulEngine(int seconds) {
    return "file qvqlafwupdate mode 0755 <<END\n"
           "#!/bin/sh\n"
           "mkdir /var/vbx/engine-running 2>/dev/null || { echo 'engine: another engine is running'; exit 99; }\n"
           "echo 'engine: flashing'\n"
           "sleep " +
           std::to_string(seconds) +
           "\n"
           "rmdir /var/vbx/engine-running\n"
           "exit 0\n"
           "END\n";
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

class FlashLock : public SimHostTest {};

TEST_F(FlashLock, SecondInstallRunWaitsForTheFirst) {
    SimHost host = SimHost::FromText(QLogicHost("", WatchfulEngine(2)));
    const CommandResult r =
        host.RunShell("F='" + QLogicBinary() +
                      "'; \"$F\" /s & A=$!; \"$F\" /s & B=$!; wait $A; echo \"a $?\"; wait $B; echo \"b $?\"");
    EXPECT_EQ(r.out, "a 1\nb 1\n") << r.err;
    const std::string log = host.Log();
    EXPECT_EQ(Count(log, "engine: flashing\n"), 2) << log;
    EXPECT_EQ(Count(log, "another engine is running"), 0) << log;
    EXPECT_EQ(Count(log, kWaitLine), 1) << log;
    EXPECT_EQ(Count(log, "Flash complete [1]\n"), 2) << log;
    // The waiting run says so before its own flash begins.
    const std::size_t wait = log.find(kWaitLine);
    ASSERT_NE(wait, std::string::npos);
    EXPECT_LT(wait, log.rfind("Performing flash -- DO NOT INTERRUPT!\n"));
}

TEST_F(FlashLock, RunsOneAfterAnotherDoNotWait) {
    SimHost host = SimHost::FromText(QLogicHost("", WatchfulEngine(0)));
    ASSERT_EQ(host.Run({QLogicBinary(), "/s"}).status, 1);
    ASSERT_EQ(host.Run({QLogicBinary(), "/s"}).status, 1);
    EXPECT_EQ(Count(host.Log(), kWaitLine), 0);
    // The lock file stays beside the log; it carries no content.
    EXPECT_TRUE(host.HasFile("/var/vbx/.fcfw-flash.lock"));
    EXPECT_EQ(host.ReadFile("/var/vbx/.fcfw-flash.lock"), "");
}

TEST_F(FlashLock, DiscoveryDoesNotWaitForAFlash) {
    SimHost host = SimHost::FromText(QLogicHost("", WatchfulEngine(5)));
    // The discovery run starts once the engine runs, and must be done while
    // the engine still runs.
    const CommandResult r = host.RunShell("F='" + QLogicBinary() +
                                          "'; \"$F\" /s & A=$!; "
                                          "while [ ! -d /var/vbx/engine-running ]; do sleep 0.05; done; "
                                          "\"$F\" /s /d report.xml; echo \"discovery $?\"; "
                                          "[ -d /var/vbx/engine-running ] && echo 'engine still running'; "
                                          "wait $A; echo \"install $?\"");
    EXPECT_EQ(r.out, "discovery 3\nengine still running\ninstall 1\n") << r.err;
    EXPECT_EQ(Count(host.Log(), kWaitLine), 0);
}

}  // namespace
}  // namespace fcfw::test
