// Bad input reaching the built fcfw: broken reference files and a log that
// cannot be written.
#include <chrono>

#include "tests/support/programs.h"
#include "tests/support/run_texts.h"

namespace fcfw::test {
namespace {

using BadInputRun = fcfw::sim::SimHostTest;

std::string EntityBomb() {
    std::string text = "<!DOCTYPE trivo_fchba_reference [\n<!ENTITY a0 \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">\n";
    for (int i = 1; i < 16; ++i) {
        text += "<!ENTITY a" + std::to_string(i) + " \"";
        for (int j = 0; j < 16; ++j) text += "&a" + std::to_string(i - 1) + ";";
        text += "\">\n";
    }
    return text +
           "]>\n<trivo_fchba_reference><devices><device><model value=\"&a15;\"/></device>"
           "</devices></trivo_fchba_reference>\n";
}

TEST_F(BadInputRun, BrokenReferenceFilesFailQuickly) {
    struct Case {
        const char* name;
        std::string host_lines;
    };
    const Case cases[] = {
        {"malformed", "file reference.xml <trivo_fchba_reference><devices></trivo_fchba_reference>"},
        {"directory", "file reference.xml/keep x"},
        {"entity bomb", "file reference.xml <<END\n" + EntityBomb() + "END"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimHost host = SimHost::FromFile("empty");
        host.Append(c.host_lines);
        host.Build();
        const auto start = std::chrono::steady_clock::now();
        const CommandResult r = RunFcfw(host, {"/d", "report.xml"});
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_EQ(r.status, 7);
        EXPECT_EQ(r.out, kNoReference);
        EXPECT_EQ(host.Log(), kNoReference);
        EXPECT_FALSE(host.HasFile("report.xml"));
    }
}

// Every piece that cannot reach the log gives exactly one error line on
// standard output, also in silent runs; the result does not change.
TEST_F(BadInputRun, UnwritableLogReportsEveryPiece) {
    SimHost host = SimHost::FromFile("empty");
    host.Append("var-vbx read-only");
    CommandResult r = RunFcfw(host);
    EXPECT_EQ(r.status, 7);
    EXPECT_EQ(r.out,
              kSeparator + kLogWriteError + "Loading references..." + kLogWriteError + "FAILED!\n" + kLogWriteError);

    r = RunFcfw(host, {"/s"});
    EXPECT_EQ(r.status, 7);
    EXPECT_EQ(r.out, kLogWriteError + kLogWriteError + kLogWriteError);
    EXPECT_EQ(host.Log(), "");
}

}  // namespace
}  // namespace fcfw::test
