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

// Usage errors end with 2, plan's with 1 (its 2 says "nothing to do"); with
// --json anywhere among the words, standard output holds one document that
// says why.
TEST_F(CommandLineTest, UsageErrorsEndWithTheCommandsErrorStatus) {
    SimHost host = SimHost::FromFile("empty");
    const std::vector<std::pair<std::vector<std::string>, int>> kBad = {
        {{}, 2},
        {{"frobnicate"}, 2},
        {{"devices", "--bogus"}, 2},
        {{"plan", "--package"}, 1},
        {{"plan", "check"}, 1},
        {{"devices", "--package", "."}, 2},
        {{"/d", "report.xml"}, 2},
        {{"--"}, 2},
        {{"devices", "--", "plan"}, 2},
        {{"history", "--limit", "0"}, 2},
        {{"history", "--limit", "x"}, 2},
        {{"history", "--limit"}, 2},
        {{"devices", "--limit", "3"}, 2},
        {{"history", "--package", "."}, 2},
    };
    for (const auto& [args, status] : kBad) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const sim::CommandResult r = RunCtl(host, args);
        EXPECT_EQ(r.status, status);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("fcfwctl: ", 0), 0u) << r.err;
    }
    const struct {
        std::vector<std::string> args;
        int status;
        const char* schema;  // the command's, or any for none
    } kBadJson[] = {
        {{"--json", "plan", "--bogus"}, 1, "plan"},
        {{"check", "--json", "extra"}, 2, "check"},
        {{"--json", "frobnicate"}, 2, "devices"},
    };
    for (const auto& [args, status, schema] : kBadJson) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const sim::CommandResult r = RunCtl(host, args);
        EXPECT_EQ(r.status, status);
        const Json document = Json::parse(r.out, nullptr, false);
        ASSERT_FALSE(document.is_discarded()) << r.out;
        EXPECT_EQ(SchemaProblems(schema, r.out), "") << r.out;
        EXPECT_EQ(document.at("program").at("exit_status"), status);
        ASSERT_EQ(document.at("messages").size(), 1u);
        EXPECT_EQ(r.err.rfind("fcfwctl: " + document.at("messages").at(0).at("text").get<std::string>() + "\n", 0), 0u)
            << r.err;
    }
    // Options may come before or after the command word.
    EXPECT_EQ(RunCtl(host, {"--json", "devices"}).status, 0);
    EXPECT_EQ(RunCtl(host, {"devices", "-j"}).status, 0);
    EXPECT_EQ(RunCtl(host, {"devices", "--"}).status, 0);
    EXPECT_EQ(host.Log(), "");
}

}  // namespace
}  // namespace fcfw::test
