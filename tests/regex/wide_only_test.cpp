// What only the wide engine has: the four-digit "\x" form and code points
// above 255.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/regex/engines.h"

namespace {

// Swallows standard error so that syntax diagnostics from failing patterns stay out of the test
// output; flags default to 0.
bool WideWhole(const std::wstring& pattern, const std::wstring& text, unsigned flags = 0) {
    testing::internal::CaptureStderr();
    bool result = WidePattern::MatchWhole(pattern, text, flags);
    testing::internal::GetCapturedStderr();
    return result;
}

// Wide "\\x" takes up to four hex digits, stopping at a non-hex character as in "\\x41G"; the
// narrow engine reads "\\x26" as '&', then "3A" as literal characters.
TEST(WideOnly, FourDigitHexEscape) {
    EXPECT_TRUE(WideWhole(L"\\x263A", L"\u263A"));
    EXPECT_TRUE(WideWhole(L"\\x41G", L"AG"));
    EXPECT_TRUE(WideWhole(L"[\\x0100-\\x0200]+", L"\u0100\u0150\u0200"));
    EXPECT_FALSE(WideWhole(L"[\\x0100-\\x0200]", L"\u0250"));
    // The narrow engine reads two digits only.
    EXPECT_TRUE(Pattern::MatchWhole("\\x263A", "&3A", 0));
}

// Negated sets only cover code points up to 255, so "[^a]" and "[^]" stop matching at U+0100,
// while "\\D" and "." on their own still match U+263A; "\\D" inside a set does not.
TEST(WideOnly, ComplementsStopAt255ButInvertedEscapesDoNot) {
    EXPECT_FALSE(WideWhole(L"[^a]", L"\u263A"));
    EXPECT_TRUE(WideWhole(L"[^a]", L"\u00FF"));
    EXPECT_TRUE(WideWhole(L"\\D", L"\u263A"));
    EXPECT_FALSE(WideWhole(L"[\\D]", L"\u263A"));
    EXPECT_TRUE(WideWhole(L".", L"\u263A"));
    EXPECT_TRUE(WideWhole(L"[^]", L"\u00FF"));
    EXPECT_FALSE(WideWhole(L"[^]", L"\u0100"));
}

TEST(WideOnly, CodePointsAboveTheBasicPlane) {
    EXPECT_TRUE(WideWhole(L"\U0001F600+", L"\U0001F600\U0001F600"));
    EXPECT_TRUE(WideWhole(L"[\u263A-\U0001F600]", L"\U0001F000"));
    EXPECT_TRUE(WideWhole(L"[\u263A-\U0001F600]", L"\U0001F000", WidePattern::CaseFold));
    EXPECT_TRUE(WideWhole(L"(\u263A)\\1", L"\u263A\u263A"));
}

// The caret is under the "a" at offset 8, and no pattern is returned.
TEST(WideOnly, ReversedRangeIsASyntaxErrorNotAnUnboundedSet) {
    testing::internal::CaptureStderr();
    std::unique_ptr<WidePattern> p(WidePattern::Compile(L"[\\xFFFF-a]"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[\\xFFFF-a]\n        ^\nSyntax Error near here. \n");
    EXPECT_EQ(p, nullptr);
}

// A range spanning 0 to 0xFFFF under CaseFold compiles and matches characters from across that
// range.
TEST(WideOnly, WholeRangeUnderCaseFoldStaysSmall) {
    std::unique_ptr<WidePattern> p(WidePattern::Compile(L"[\\x0000-\\xFFFF]+", WidePattern::CaseFold));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->MatchWhole(L"aZ\u263A\uFFFF"));
}

}  // namespace
