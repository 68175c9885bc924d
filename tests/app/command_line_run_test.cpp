// The command line as a user meets it: usage, parse failure, the first steps
// of a run, and what reaches the console and the log.
#include "tests/support/programs.h"
#include "tests/support/run_texts.h"

namespace fcfw::test {
namespace {

using CommandLineRun = fcfw::sim::SimHostTest;

TEST_F(CommandLineRun, HelpPrintsTheUsageAndLogsNothing) {
    // Expects help to print only the usage and exit 3 even with /f before it and a bare /d after
    // it, which on its own fails to parse.
    for (const char* help : {"/h", "-h"}) {
        SCOPED_TRACE(help);
        SimHost host = SimHost::FromFile("empty");
        const CommandResult r = RunFcfw(host, {"/f", help, "/d"});
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.out, kUsage);
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(host.HasFile("/var/vbx/Component.log"));  // made before parsing
        EXPECT_EQ(host.Log(), "");
    }
}

TEST_F(CommandLineRun, TrailingDiscoveryOptionFailsToParse) {
    // Each list ends in a discovery option with no path, in either spelling; the trace names a
    // case by its last word.
    for (const std::vector<std::string>& words : {std::vector<std::string>{"/d"}, {"/s", "-d"}}) {
        SCOPED_TRACE(words.back());
        SimHost host = SimHost::FromFile("empty");
        const CommandResult r = RunFcfw(host, words);
        // A parse failure exits 7 and, like help, writes nothing to the log.
        EXPECT_EQ(r.status, 7);
        EXPECT_EQ(r.out, kUsage + "ERROR! : Failed to parse command line\n");
        EXPECT_EQ(host.Log(), "");
    }
}

TEST_F(CommandLineRun, RunWithoutReferenceFileFailsAndLogsIt) {
    SimHost host = SimHost::FromFile("empty");
    CommandResult r = RunFcfw(host);
    EXPECT_EQ(r.status, 7);
    EXPECT_EQ(r.out, kNoReference);
    EXPECT_EQ(host.Log(), kNoReference);

    // Unknown words are ignored; silent runs still log; the log grows.
    r = RunFcfw(host, {"/S", "--s", "/force", "/s"});
    EXPECT_EQ(r.status, 7);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(host.Log(), kNoReference + kNoReference);
}

TEST_F(CommandLineRun, HostWithoutAdaptersEndsTheRun) {
    SimHost host = SimHost::FromFile("empty");
    // The reference file is present and loads, so the run gets as far as discovery on a host with
    // no adapters.
    host.Append("file reference.xml <trivo_fchba_reference><devices/></trivo_fchba_reference>");
    const CommandResult r = RunFcfw(host, {"/d", "report.xml"});
    const std::string expected = kSeparator +
                                 "Loading references...done.\n"
                                 "Performing discovery...\n"
                                 "WARNING! : No supported adapters found.\n";
    // The warning ends the run with the same status 7 as a missing reference file, and the console
    // and the log get identical text.
    EXPECT_EQ(r.status, 7);
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(host.Log(), expected);
    // No report is written when discovery finds nothing.
    EXPECT_FALSE(host.HasFile("report.xml"));
}

}  // namespace
}  // namespace fcfw::test
