// Load on the large simulated host (32 libraries, 64 adapters): repeated
// runs grow the log by exactly one run's text each and write the same
// report; two runs started at the same moment write every piece of their
// log text whole and both write the full report.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/reliability/reliability_support.h"

namespace fcfw::test {
namespace {

const std::string kDiscoveryLog = kRunHeader + "Generating self-discovery XML...done.\n";
constexpr int kRepeatedRuns = 3;
constexpr int kConcurrentRounds = 2;

// Splits the log into the pieces the component appends, taking the longest
// known piece at every position; a position where none begins is a torn
// piece. Returns how often each piece occurred, or an empty map.
std::map<std::string, int> CountPieces(const std::string& log, const std::vector<std::string>& pieces,
                                       std::string* torn_at) {
    std::map<std::string, int> counts;
    for (std::size_t at = 0; at < log.size();) {
        const std::string* best = nullptr;
        for (const std::string& p : pieces)
            if (log.compare(at, p.size(), p) == 0 && (!best || p.size() > best->size())) best = &p;
        if (!best) {
            *torn_at = log.substr(at, 80);
            return {};
        }
        ++counts[*best];
        at += best->size();
    }
    return counts;
}

long long MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

class LargeHostLoad : public SimHostTest {};

TEST_F(LargeHostLoad, RepeatedRunsAppendExactlyOneRunEach) {
    SimHost host = SimHost::FromFile("large");
    std::string first_report;
    std::string expected_log;
    for (int run = 0; run < kRepeatedRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        const auto start = std::chrono::steady_clock::now();
        const CommandResult r = host.Run({QLogicBinary(), "/s", "/d", "report.xml"}, 300);
        // Figures for docs/reliability.md; the test does not judge them.
        std::printf("large host discovery run %d: %lld ms\n", run + 1, MillisecondsSince(start));
        ASSERT_EQ(r.status, 3) << r.err;
        expected_log += kDiscoveryLog;
        EXPECT_EQ(host.Log().size(), expected_log.size());
        EXPECT_EQ(host.Log(), expected_log);
        const std::string report = host.ReadFile("report.xml");
        if (run == 0) {
            first_report = report;
            // Every one of the 64 adapters is supported.
            std::size_t devices = 0;
            for (std::size_t at = report.find("<device>"); at != std::string::npos;
                 at = report.find("<device>", at + 1))
                ++devices;
            EXPECT_EQ(devices, 64u);
        }
        EXPECT_EQ(report, first_report);
    }
    EXPECT_TRUE(EveryLoadUnloaded(host));
}

TEST_F(LargeHostLoad, ConcurrentRunsWriteWholePieces) {
    SimHost host = SimHost::FromFile("large");
    ASSERT_EQ(host.Run({QLogicBinary(), "/s", "/d", "alone.xml"}, 300).status, 3);
    const std::string alone = host.ReadFile("alone.xml");
    const std::vector<std::string> pieces = {std::string(51, '-') + "\n", "Loading references...", "done.\n",
                                             "Performing discovery...\n", "Generating self-discovery XML..."};
    for (int round = 0; round < kConcurrentRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        ASSERT_EQ(host.RunShell(": > /var/vbx/Component.log").status, 0);
        // Both wait for the same go: the removal of a file they poll for.
        const auto start = std::chrono::steady_clock::now();
        const CommandResult r = host.RunShell("touch hold; F='" + QLogicBinary() +
                                              "'; run() { while [ -e hold ]; do :; done; exec \"$F\" /s /d \"$1\"; }; "
                                              "run a.xml & A=$!; run b.xml & B=$!; rm hold; "
                                              "wait $A; echo \"a $?\"; wait $B; echo \"b $?\"");
        std::printf("two concurrent discovery runs, round %d: %lld ms\n", round + 1, MillisecondsSince(start));
        EXPECT_EQ(r.out, "a 3\nb 3\n") << r.err;

        std::string torn;
        const std::map<std::string, int> counts = CountPieces(host.Log(), pieces, &torn);
        EXPECT_TRUE(torn.empty()) << "torn piece at: " << torn;
        const std::map<std::string, int> expected = {
            {pieces[0], 2}, {pieces[1], 2}, {pieces[2], 4}, {pieces[3], 2}, {pieces[4], 2}};
        EXPECT_EQ(counts, expected);
        EXPECT_EQ(host.ReadFile("a.xml"), alone);
        EXPECT_EQ(host.ReadFile("b.xml"), alone);
    }
    EXPECT_TRUE(EveryLoadUnloaded(host));
}

}  // namespace
}  // namespace fcfw::test
