// Inputs of 1 MiB: matching recurses about once per character, which must
// neither crash nor give a wrong answer (deep searches move to a thread with
// a stack sized for the input; what still does not fit is refused).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "regex/narrow/pattern.h"
#include "regex/wide/wide_pattern.h"

namespace {

constexpr std::size_t kMiB = 1u << 20;

struct Long : testing::Test {
    // Whole-input match through a matcher kept for the checks that follow.
    bool Whole(const std::string& pattern, const std::string& text, unsigned flags = 0) {
        pattern_.reset(Pattern::Compile(pattern, flags));
        matcher_.reset(pattern_->NewMatcher(text));
        return matcher_->MatchWhole();
    }
    std::unique_ptr<Pattern> pattern_;
    std::unique_ptr<Matcher> matcher_;
};

TEST_F(Long, GreedyAnyCharacterThenLiteral) {
    const std::string text = std::string(kMiB - 1, 'a') + "x";
    EXPECT_TRUE(Whole(".*x", text));
    std::unique_ptr<Matcher> m(pattern_->NewMatcher(text + "b"));
    ASSERT_TRUE(m->FindFirst());
    EXPECT_EQ(m->GroupEnd(0), static_cast<int>(kMiB));
    EXPECT_FALSE(pattern_->MatchWhole(std::string(kMiB, 'a')));
}

TEST_F(Long, RepeatedGroup) {
    std::string text;
    for (std::size_t k = 0; k < kMiB / 2; ++k) text += "ab";
    ASSERT_TRUE(Whole("(ab)*", text));
    EXPECT_EQ(matcher_->GroupStart(1), static_cast<int>(kMiB - 2));
    EXPECT_EQ(matcher_->GroupText(1), "ab");
    EXPECT_FALSE(pattern_->MatchWhole(text + "a"));
    EXPECT_TRUE(WidePattern::MatchWhole(L"(ab)*", std::wstring(text.begin(), text.end()), 0));
}

TEST_F(Long, LazyRepetition) {
    const std::string text = std::string(kMiB - 1, 'a') + "b";
    pattern_.reset(Pattern::Compile("a*?b"));
    std::unique_ptr<Matcher> m(pattern_->NewMatcher(text));
    ASSERT_TRUE(m->FindFirst());
    EXPECT_EQ(m->GroupStart(0), 0);
    EXPECT_EQ(m->GroupEnd(0), static_cast<int>(kMiB));
}

TEST_F(Long, AdapterLinePattern) {
    const std::string pattern =
        "HBA=(.+),.*PCI ID=(\\w{1,4}),.*VID=(\\w{1,4}),.*SSID=(\\w{1,4}),.*SVID=(\\w{1,4}),.*Firmware=(.+),.*"
        "Boot Code=([\\w\\.]+).*";
    const std::string name(kMiB, 'L');
    ASSERT_TRUE(Whole(pattern,
                      "HBA=" + name +
                          ", PCI ID=f100, VID=10df, SSID=f100, SVID=10df, Firmware=2.01a12, Boot Code=5.12a2 " +
                          std::string(kMiB, ' '),
                      4));
    EXPECT_EQ(matcher_->GroupText(1), name);
    EXPECT_EQ(matcher_->GroupText(7), "5.12a2");
    EXPECT_FALSE(pattern_->MatchWhole("HBA=" + name + ", PCI ID=f100"));
}

// A pattern that needs far more stack per character than any thread gets for
// the input is refused with one line on standard error, as "no match".
TEST_F(Long, TooDeepIsRefusedNotCrashed) {
    std::string deep;
    for (int k = 0; k < 60; ++k) deep += "(";
    deep += "a";
    for (int k = 0; k < 60; ++k) deep += ")";
    testing::internal::CaptureStderr();
    const bool matched = Whole(deep + "*", std::string(64 * 1024, 'a'));
    const std::string diagnostic = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(matched);
    EXPECT_EQ(diagnostic, "regex: input of 65536 characters needs more stack than available; treated as no match\n");
}

}  // namespace
