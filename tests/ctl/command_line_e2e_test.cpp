// fcfwctl's command line: GNU options, --help and --version, and the exit
// statuses of usage errors.
#include <gtest/gtest.h>

#include "tests/ctl/ctl_run.h"

namespace fcfw::test {
namespace {

using sim::SimHost;

class CommandLineTest : public sim::SimHostTest {};

TEST_F(CommandLineTest, HelpAndVersion) {
    SimHost host = SimHost::FromFile("empty");
    for (const char* help : {"--help", "-h"}) {
        const sim::CommandResult r = RunCtl(host, {help});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out.rfind("Usage: fcfwctl", 0), 0u) << r.out;
        EXPECT_EQ(r.err, "");
    }
    for (const char* version : {"--version", "-V"}) {
        const sim::CommandResult r = RunCtl(host, {version});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "fcfwctl 1.0.0\n");
    }
}

TEST_F(CommandLineTest, UsageErrorsEndWithTwoOnStandardError) {
    SimHost host = SimHost::FromFile("empty");
    const std::vector<std::vector<std::string>> kBad = {
        {},
        {"frobnicate"},
        {"devices", "--bogus"},
        {"plan", "--package"},
        {"plan", "check"},
        {"devices", "--package", "."},
        {"/d", "report.xml"},
        {"--"},
        {"devices", "--", "plan"},
        {"history", "--limit", "0"},
        {"history", "--limit", "x"},
        {"history", "--limit"},
        {"devices", "--limit", "3"},
        {"history", "--package", "."},
    };
    for (const auto& args : kBad) {
        const sim::CommandResult r = RunCtl(host, args);
        EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("fcfwctl: ", 0), 0u) << r.err;
    }
    // Options may come before or after the command word.
    EXPECT_EQ(RunCtl(host, {"--json", "devices"}).status, 0);
    EXPECT_EQ(RunCtl(host, {"devices", "-j"}).status, 0);
    EXPECT_EQ(RunCtl(host, {"devices", "--"}).status, 0);
    EXPECT_EQ(host.Log(), "");
}

}  // namespace
}  // namespace fcfw::test
