// Bounded work per search: a pattern/input pair that would backtrack for
// ages ends with one line on standard error and "no match"; the system's own
// matches stay far below the budget.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "regex/core/step_budget.h"
#include "regex/narrow/pattern.h"
#include "regex/wide/wide_pattern.h"

namespace {

using fcfw::regex::MatchState;
using fcfw::regex::StepBudgetFor;

// Exponential in the number of "a"s: far beyond any budget when it must fail.
const std::string kRunaway = "(a|aa)*b";

TEST(StepBudget, RunawaySearchEndsAsNoMatchWithOneLine) {
    std::unique_ptr<Pattern> p(Pattern::Compile(kRunaway));
    std::unique_ptr<Matcher> m(p->NewMatcher(std::string(40, 'a')));
    testing::internal::CaptureStderr();
    const bool found = m->FindFirst();
    const std::string diagnostic = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(found);
    EXPECT_EQ(m->State().Stopped(), MatchState::Stop::kBudget);
    EXPECT_EQ(m->GroupStart(0), -1);
    EXPECT_EQ(diagnostic, "regex: search over 40 characters gave up after " + std::to_string(StepBudgetFor(40)) +
                              " steps; treated as no match\n");
    // The next search has a budget of its own.
    m->SetInput(std::string(20, 'a') + "b");
    EXPECT_TRUE(m->FindFirst());
    EXPECT_EQ(m->State().Stopped(), MatchState::Stop::kNone);
}

TEST(StepBudget, WideOneShotWholeMatch) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(WidePattern::MatchWhole(L"(a|aa)*b", std::wstring(40, L'a'), 0));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "regex: search over 40 characters gave up after " +
                                                          std::to_string(StepBudgetFor(40)) +
                                                          " steps; treated as no match\n");
}

// The adapter line pattern over a real line and over a near miss (the
// costliest kind: every ".*" is tried to its end) takes a few hundred steps.
TEST(StepBudget, SystemLinesStayFarBelow) {
    const std::string pattern =
        "HBA=(.+),.*PCI ID=(\\w{1,4}),.*VID=(\\w{1,4}),.*SSID=(\\w{1,4}),.*SVID=(\\w{1,4}),.*Firmware=(.+),.*"
        "Boot Code=([\\w\\.]+).*";
    const std::string line =
        "HBA=LPe12002, Port Type=FC, PCI ID=f100, VID=10df, SSID=f100, SVID=10df, Firmware=2.01a12, Bus=4, Func=0";
    std::unique_ptr<Pattern> p(Pattern::Compile(pattern, 4));
    for (const std::string& text : {line + ", Boot Code=5.12a2", line}) {
        std::unique_ptr<Matcher> m(p->NewMatcher(text));
        EXPECT_EQ(m->MatchWhole(), text != line);
        EXPECT_LT(m->State().StepsTaken(), StepBudgetFor(text.size()) / 1000) << text;
    }
}

}  // namespace
