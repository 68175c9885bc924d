// The process-wide registries: compiled cache and named patterns, separate
// for the two engines.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/regex/engines.h"

namespace {

// Named patterns and the compile cache are process-wide, for each engine separately, so each test
// clears all four to keep its definitions out of later tests.
struct Registries : testing::Test {
    void TearDown() override {
        Pattern::ClearNamed();
        Pattern::ClearCache();
        WidePattern::ClearNamed();
        WidePattern::ClearCache();
    }
};

// The cache key is the pattern text alone: the call with flags 0 gets the pattern first compiled
// with CaseFold, so "A" still matches.
TEST_F(Registries, CacheIsKeyedByTextAlone) {
    Pattern* first = Pattern::CompileCached("a", Pattern::CaseFold);
    Pattern* second = Pattern::CompileCached("a", 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->Flags(), Pattern::CaseFold);
    EXPECT_TRUE(second->MatchWhole("A"));
}

// A pattern that fails to compile is cached as null: only the first attempt writes a syntax error,
// and the second returns null without writing anything.
TEST_F(Registries, CacheKeepsAFailureWithoutReportingAgain) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(Pattern::CompileCached("(", 0), nullptr);
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    testing::internal::CaptureStderr();
    EXPECT_EQ(Pattern::CompileCached("(", 0), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// "{num}" is replaced by the defined source; once the definition is cleared the brace is a syntax
// error, with the caret under offset 1.
TEST_F(Registries, NamedPatternIsInlined) {
    ASSERT_TRUE(Pattern::DefineNamed("num", "\\d+", 0));
    EXPECT_TRUE(Pattern::MatchWhole("x{num}y", "x12y", 0));
    Pattern::ClearNamed();
    testing::internal::CaptureStderr();
    EXPECT_EQ(std::unique_ptr<Pattern>(Pattern::Compile("x{num}y")), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "x{num}y\n ^\nSyntax Error near here. \n");
}

// Groups from a named pattern continue the numbering: (x) is 1, the two in "pair" are 2 and 3, and
// (y) is 4, so GroupCount is 5 with group 0; "pair"'s (?:-) gives NoncaptureCount 1, and "ci"
// keeps CaseFold, so "AB" matches.
TEST_F(Registries, NamedPatternGroupsContinueTheNumberingAndKeepTheirFlags) {
    ASSERT_TRUE(Pattern::DefineNamed("pair", "(\\w)(?:-)(\\w)", 0));
    ASSERT_TRUE(Pattern::DefineNamed("ci", "ab", Pattern::CaseFold));
    std::unique_ptr<Pattern> p(Pattern::Compile("(x){pair}(y){ci}"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GroupCount(), 5);
    EXPECT_EQ(p->NoncaptureCount(), 1);
    std::unique_ptr<Matcher> m(p->NewMatcher("xa-byAB"));
    ASSERT_TRUE(m->MatchWhole());
    EXPECT_EQ(m->GroupTexts(false), std::vector<std::string>({"x", "a", "b", "y"}));
    EXPECT_FALSE(Pattern::MatchWhole("{ci}", "ab", 0) && Pattern::MatchWhole("{ci}x", "ABX", 0));
}

// A redefinition that fails to compile returns false and keeps the earlier definition "a".
TEST_F(Registries, FailedDefinitionLeavesTheRegistryUnchanged) {
    ASSERT_TRUE(Pattern::DefineNamed("nm", "a", 0));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Pattern::DefineNamed("nm", "(", 0));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Pattern::MatchWhole("{nm}", "a", 0));
}

// Definitions that end up including each other are refused when used, at
// the "{" that would start the cycle, instead of recursing without end.
TEST_F(Registries, MutuallyIncludingNamesAreASyntaxError) {
    // Redefining "bb" as "{aa}" after "aa" refers to "bb" makes a cycle; the caret lands under
    // offset 1.
    ASSERT_TRUE(Pattern::DefineNamed("bb", "x", 0));
    ASSERT_TRUE(Pattern::DefineNamed("aa", "{bb}", 0));
    ASSERT_TRUE(Pattern::DefineNamed("bb", "{aa}", 0));
    testing::internal::CaptureStderr();
    EXPECT_EQ(std::unique_ptr<Pattern>(Pattern::Compile("{aa}")), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "{aa}\n ^\nSyntax Error near here. \n");
    ASSERT_TRUE(WidePattern::DefineNamed(L"me", L"x", 0));
    ASSERT_TRUE(WidePattern::DefineNamed(L"me", L"{me}", 0));
    testing::internal::CaptureStderr();
    EXPECT_EQ(std::unique_ptr<WidePattern>(WidePattern::Compile(L"a{me}")), nullptr);
    testing::internal::GetCapturedStderr();
}

// A quantifier directly after a named reference is refused ("nothing to
// repeat"); write the reference inside a group to repeat it.
TEST_F(Registries, QuantifierAfterNamedReferenceIsASyntaxError) {
    // The caret sits under "*" at offset 4; the non-capturing group lets the reference repeat.
    ASSERT_TRUE(Pattern::DefineNamed("ab", "ab", 0));
    testing::internal::CaptureStderr();
    EXPECT_EQ(std::unique_ptr<Pattern>(Pattern::Compile("{ab}*")), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "{ab}*\n    ^\nSyntax Error near here. Possible unescaped meta character.\n");
    EXPECT_TRUE(Pattern::MatchWhole("(?:{ab})*", "ababab", 0));
}

// A narrow definition is unknown to the wide engine, and clearing the narrow cache leaves the wide
// cache alone, so the same wide pointer comes back even with different flags.
TEST_F(Registries, NarrowAndWideRegistriesAreSeparate) {
    ASSERT_TRUE(Pattern::DefineNamed("num", "\\d+", 0));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(WidePattern::MatchWhole(L"{num}", L"12", 0));
    testing::internal::GetCapturedStderr();
    WidePattern* w = WidePattern::CompileCached(L"a", 0);
    EXPECT_NE(w, nullptr);
    Pattern::ClearCache();
    EXPECT_EQ(WidePattern::CompileCached(L"a", WidePattern::CaseFold), w);
}

}  // namespace
