// Repetitions of a single character remember where the rest of the pattern
// failed. That must change nothing but the time: the answers and the groups
// are checked against std::regex (same leftmost, priority-ordered choices) on
// random texts, and a long text that does not match must not take
// exponential time.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <random>
#include <regex>
#include <string>

#include "regex/narrow/pattern.h"
#include "regex/wide/wide_pattern.h"

namespace {

// Patterns whose walks depend on the position alone, so the memo is in use.
const char* const kPatterns[] = {
    "a(.*),.*b(.*),.*c",   "(x*)(x*)y",        "(\\w+)=(\\w{1,3}),.*", "(.+),.*(\\d+)\\.(\\d+).*",
    "x*(a|ab)(c|bcd)(.*)", "(a*)(b*)(a*)b",    "([ab]+)b([ab]*?)a.*",  "(.*)(.*)(.*)=(.{2,3})x",
    "(.*)c(\\w*)$",        "^(.*?)=(.*)(1|y)",
};

const char kDate[] = "[0-9]{4}-[0-9]{2}-[0-9]{2}";

std::string RandomText(std::mt19937& random) {
    static const char kAlphabet[] = "ab,c=x1.y";
    std::uniform_int_distribution<int> length(0, 14), pick(0, sizeof kAlphabet - 2);
    std::string text(static_cast<std::size_t>(length(random)), ' ');
    for (char& c : text) c = kAlphabet[pick(random)];
    return text;
}

TEST(RepeatMemo, SameAnswersAndGroupsAsPlainBacktracking) {
    std::mt19937 random(20240611);
    for (const char* source : kPatterns) {
        std::unique_ptr<Pattern> pattern(Pattern::Compile(source));
        ASSERT_TRUE(pattern) << source;
        const std::regex reference(source);
        for (int round = 0; round < 400; ++round) {
            const std::string text = RandomText(random);
            std::unique_ptr<Matcher> m(pattern->NewMatcher(text));
            m->State().memo.SetPlainVisits(1);  // short texts use the memo too
            std::smatch expected;
            ASSERT_EQ(m->MatchWhole(), std::regex_match(text, expected, reference)) << source << " on " << text;
            for (int g = 1; g < static_cast<int>(expected.size()); ++g) {
                EXPECT_EQ(m->GroupText(g), expected.str(static_cast<std::size_t>(g))) << source << " on " << text;
            }
            ASSERT_EQ(m->FindFirst(), std::regex_search(text, expected, reference)) << source << " in " << text;
            if (!expected.empty()) {
                EXPECT_EQ(m->GroupStart(0), expected.position(0)) << source << " in " << text;
                EXPECT_EQ(m->GroupText(0), expected.str(0)) << source << " in " << text;
            }
        }
    }
}

// Six repetitions, each of which could stop at any of a thousand places: the
// walks that fail are not taken again.
TEST(RepeatMemo, LongTextThatDoesNotMatchFinishesQuickly) {
    const std::string fields = "M,PCI ID=1,VID=1,SSID=1,SVID=1,Firmware=1,";
    std::string text = "HBA=";
    while (text.size() + fields.size() <= 64 * 1024) text += fields;
    const std::string pattern =
        "HBA=(.+),.*PCI ID=(\\w{1,4}),.*VID=(\\w{1,4}),.*SSID=(\\w{1,4}),.*SVID=(\\w{1,4}),.*Firmware=(.+),.*"
        "Boot Code=([\\w\\.]+).*";
    // Each search on its own, within seconds even in emulated or sanitised
    // builds on a busy machine (natively it takes milliseconds; without the
    // memo it does not end in any time a test could wait).
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Pattern::MatchWhole(pattern, text, Pattern::DotMatchesBreaks));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    const std::wstring wide_pattern(pattern.begin(), pattern.end()), wide_text(text.begin(), text.end());
    start = std::chrono::steady_clock::now();
    EXPECT_FALSE(WidePattern::MatchWhole(wide_pattern, wide_text, WidePattern::DotMatchesBreaks));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(Pattern::MatchWhole(pattern, text + "Boot Code=1.2", Pattern::DotMatchesBreaks));
}

// Repeated searches over a long text with many matches, where each search
// also walks repetitions that fail: every search pays for what it walks, not
// for the length of the whole text.
template <class P>
void ExpectRepeatedSearchesStayLinear() {
    std::string text;
    int lines = 0;
    for (; text.size() < 128 * 1024; ++lines) {
        text += "2024-05-" + std::to_string(10 + lines % 20) + " port 12345 event " + std::to_string(lines) + "\n";
    }
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<P> pattern(P::Compile(typename P::String(std::begin(kDate), std::end(kDate) - 1)));
    std::unique_ptr<typename P::Matcher> m(pattern->NewMatcher(typename P::String(text.begin(), text.end())));
    m->State().memo.SetPlainVisits(1);  // each search here enters its repetitions only a few times
    int found = 0;
    while (m->FindNext()) ++found;
    EXPECT_EQ(found, lines);
    // Milliseconds natively; a search that cleared tables for the whole text
    // took minutes here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST(RepeatMemo, RepeatedSearchesCostTheirOwnWork) {
    ExpectRepeatedSearchesStayLinear<Pattern>();
    ExpectRepeatedSearchesStayLinear<WidePattern>();
}

}  // namespace
