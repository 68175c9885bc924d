/*
 * Feeds word lists to ProbeComponent::ParseCommandLine as a real argv and checks the returned
 * code, what went to standard output and the options left behind. Each ParseCase is one
 * instantiation of the parameterized test, so a failing case does not hide the others. The cases
 * show that options are whole, case-sensitive words and that the word after /d is taken as the
 * path and then read again as an option.
 */
#include <vector>

#include "tests/support/component_fixture.h"
#include "tests/support/run_texts.h"

namespace fcfw::test {
namespace {

struct ParseCase {
    std::vector<std::string> words;
    int result;
    bool silent, force, self_discovery;
    std::string path;
};

class CommandLineTest : public ComponentTest, public testing::WithParamInterface<ParseCase> {};

TEST_P(CommandLineTest, SetsOptionsAndPrintsUsageOnlyWhenItStops) {
    const ParseCase& c = GetParam();
    // A copy is needed because argv takes non-const char pointers from data(); it must outlive
    // argv, whose entries point into these strings.
    std::vector<std::string> words = c.words;
    words.insert(words.begin(), "fcfw");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    // The null entry mirrors a real argv; the count passed is words.size(), which leaves it out.
    argv.push_back(nullptr);

    ProbeComponent component;
    testing::internal::CaptureStdout();
    const int result = component.ParseCommandLine(static_cast<int>(words.size()), argv.data());
    const std::string out = testing::internal::GetCapturedStdout();

    // Usage is expected for codes 0, 2 and 3, as from a lone /d, from /h or from --help.
    EXPECT_EQ(result, c.result);
    // --version (4) leaves the printing to the entry point.
    EXPECT_EQ(out, c.result == 1 || c.result == 4 ? "" : kUsage);
    EXPECT_EQ(component.Silent(), c.silent);
    // /s sets both the component's silent flag and the log's quiet flag.
    EXPECT_EQ(component.Log().Quiet(), c.silent);
    EXPECT_EQ(component.Force(), c.force);
    EXPECT_EQ(component.SelfDiscovery(), c.self_discovery);
    EXPECT_EQ(component.DiscoveryPath(), c.path);
}

// In {"/d", "/d"} the second word becomes the path and is then read as a /d with nothing after it,
// so the result is 0 and usage is printed.
INSTANTIATE_TEST_SUITE_P(
    Words, CommandLineTest,
    testing::Values(
        ParseCase{{}, 1, false, false, false, ""}, ParseCase{{"/s"}, 1, true, false, false, ""},
        ParseCase{{"-s", "/s"}, 1, true, false, false, ""}, ParseCase{{"/f"}, 1, false, true, false, ""},
        ParseCase{{"-e"}, 1, false, true, false, ""}, ParseCase{{"/g"}, 1, false, true, false, ""},
        // Whole words, case-sensitive: all of these are ignored.
        ParseCase{{"/S", "--s", "/force", "/f1", "f", "/", "-", ""}, 1, false, false, false, ""},
        ParseCase{{"/h"}, 2, false, false, false, ""}, ParseCase{{"/f", "-h", "/s"}, 2, false, true, false, ""},
        ParseCase{{"/d"}, 0, false, false, false, ""}, ParseCase{{"/s", "-d"}, 0, true, false, false, ""},
        ParseCase{{"/d", "/tmp/out.xml", "/s"}, 1, true, false, true, "/tmp/out.xml"},
        ParseCase{{"/d", "a.xml", "/d", "b.xml"}, 1, false, false, true, "b.xml"},
        // The path word is examined again as an option word.
        ParseCase{{"/d", "/s"}, 1, true, false, true, "/s"}, ParseCase{{"/d", "/d"}, 0, false, false, true, "/d"},
        ParseCase{{"/d", "/h"}, 2, false, false, true, "/h"},
        // Help and version words: /? and -? are /h; --help ends with usage
        // and status 0, --version with the version. Neither has a twin.
        ParseCase{{"/?"}, 2, false, false, false, ""}, ParseCase{{"/f", "-?", "/s"}, 2, false, true, false, ""},
        ParseCase{{"/s", "--help", "/f"}, 3, true, false, false, ""},
        ParseCase{{"--version", "/h"}, 4, false, false, false, ""},
        ParseCase{{"/d", "--help"}, 3, false, false, true, "--help"},
        ParseCase{{"--HELP", "-help", "/help", "--Version", "/??"}, 1, false, false, false, ""}));

}  // namespace
}  // namespace fcfw::test
