// Searches, group queries, templates, replace, split and the one-shot forms,
// on both engines where the result can be compared.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/regex/engines.h"

namespace {

using Texts = std::vector<std::string>;
using regex_test::Widen;

// Widens each expected narrow text in order, so one list of expectations can be checked against
// the wide engine; an empty list gives an empty vector.
std::vector<std::wstring> WidenAll(const Texts& texts) {
    std::vector<std::wstring> out;
    for (const std::string& t : texts) out.push_back(Widen(t));
    return out;
}

// Keeps the compiled pattern in pattern_ so that it stays alive while the returned matcher is in
// use; each call deletes the pattern from the previous call, so each test here calls MatcherFor
// once.
struct MatcherFixture : testing::Test {
    std::unique_ptr<Matcher> MatcherFor(const std::string& pattern, const std::string& text) {
        pattern_.reset(Pattern::Compile(pattern));
        return std::unique_ptr<Matcher>(pattern_->NewMatcher(text));
    }
    std::unique_ptr<Pattern> pattern_;
};

// "x*" over "ab" is expected to give two empty matches, one fewer than the three positions 0, 1
// and 2; the wide engine must give the same.
TEST(FindAll, SuccessiveMatchesIncludingEmptyOnes) {
    EXPECT_EQ(Pattern::FindAll("a", "aaa", 0), Texts({"a", "a", "a"}));
    EXPECT_EQ(Pattern::FindAll("x*", "ab", 0), Texts({"", ""}));
    EXPECT_EQ(WidePattern::FindAll(L"x*", L"ab", 0), WidenAll({"", ""}));
    EXPECT_EQ(Pattern::FindAll("\\d+", "a1b22c333", 0), Texts({"1", "22", "333"}));
}

// "$" over "ab" matches the empty span 2-2; the following FindNext does not return that empty
// match a second time.
TEST_F(MatcherFixture, EmptyMatchAtTheEndIsFoundOnce) {
    auto m = MatcherFor("$", "ab");
    ASSERT_TRUE(m->FindFirst());
    EXPECT_EQ(m->GroupStart(0), 2);
    EXPECT_EQ(m->GroupEnd(0), 2);
    EXPECT_FALSE(m->FindNext());
}

// An empty input still has one empty match at 0, and only one.
TEST_F(MatcherFixture, EmptyInputHasOneEmptyMatch) {
    auto m = MatcherFor("x*", "");
    ASSERT_TRUE(m->FindFirst());
    EXPECT_EQ(m->GroupText(0), "");
    EXPECT_EQ(m->GroupStart(0), 0);
    EXPECT_FALSE(m->FindNext());
}

// FindNext with no earlier FindFirst searches from the start; once it has failed it keeps failing
// until Reset, after which FindNext and FindFirst both succeed again.
TEST_F(MatcherFixture, FindNextStaysFalseAfterItFailed) {
    auto m = MatcherFor("b", "abc");
    ASSERT_TRUE(m->FindNext());
    EXPECT_EQ(m->GroupStart(0), 1);
    EXPECT_EQ(m->GroupEnd(0), 2);
    EXPECT_FALSE(m->FindNext());
    EXPECT_FALSE(m->FindNext());
    EXPECT_FALSE(m->FindNext());
    m->Reset();
    EXPECT_TRUE(m->FindNext());
    EXPECT_TRUE(m->FindFirst());
}

// After a failed MatchWhole, group 0 still reports start 0 but end -1, and its text is empty;
// Mode() is checked to be 1.
TEST_F(MatcherFixture, FailedWholeMatchLeavesGroupZeroStartOnly) {
    auto m = MatcherFor("a", "ab");
    EXPECT_FALSE(m->MatchWhole());
    EXPECT_EQ(m->GroupStart(0), 0);
    EXPECT_EQ(m->GroupEnd(0), -1);
    EXPECT_EQ(m->GroupText(0), "");
    EXPECT_EQ(m->Mode(), 1);
}

// Before any search, GroupStart(1) and GroupEnd(2) read 0, and indices outside 0..2 read -1; after
// a match, GroupTexts(false) leaves out group 0, the unmatched optional group reads start -1 with
// empty text, and SetInput resets the groups to -1.
TEST_F(MatcherFixture, GroupQueriesBeforeAndAfterSearches) {
    auto m = MatcherFor("(a)(b)?", "a");
    EXPECT_EQ(m->GroupStart(1), 0);
    EXPECT_EQ(m->GroupEnd(2), 0);
    EXPECT_EQ(m->GroupStart(-1), -1);
    EXPECT_EQ(m->GroupStart(3), -1);
    ASSERT_TRUE(m->MatchWhole());
    EXPECT_EQ(m->GroupTexts(false), Texts({"a", ""}));
    EXPECT_EQ(m->GroupTexts(true), Texts({"a", "a", ""}));
    EXPECT_EQ(m->GroupStart(2), -1);
    m->SetInput("zz");
    EXPECT_EQ(m->Input(), "zz");
    EXPECT_EQ(m->GroupStart(1), -1);
}

// The first branch captures "a" in group 1 and then fails on "x"; that capture is undone, so only
// group 2 is set after the second branch matches.
TEST_F(MatcherFixture, FailedAlternativeUndoesItsGroup) {
    auto m = MatcherFor("(a)x|(a)y", "ay");
    ASSERT_TRUE(m->MatchWhole());
    EXPECT_EQ(m->GroupStart(1), -1);
    EXPECT_EQ(m->GroupText(2), "a");
}

// "\\1" inserts group 1 and "\\0" the whole match; "\\\\" gives a single backslash; a backslash
// before a non-digit gives that character; a trailing backslash is kept; references to groups that
// do not exist, "\\12" or a number too long for any integer, insert nothing.
TEST_F(MatcherFixture, ExpandTemplate) {
    auto m = MatcherFor("(x)", "x");
    ASSERT_TRUE(m->FindFirst());
    EXPECT_EQ(m->ExpandTemplate("<\\1>"), "<x>");
    EXPECT_EQ(m->ExpandTemplate("\\\\"), "\\");
    EXPECT_EQ(m->ExpandTemplate("\\n"), "n");
    EXPECT_EQ(m->ExpandTemplate("a\\"), "a\\");
    EXPECT_EQ(m->ExpandTemplate("[\\12]"), "[]");
    EXPECT_EQ(m->ExpandTemplate("[\\99999999999999999999]"), "[]");
    EXPECT_EQ(m->ExpandTemplate("\\0\\1"), "xx");
}

// Empty matches of "x*" at 0, 1 and 2 each insert "-" before the next character, giving "-a-b-c"
// with no dash after "c"; "$" is still replaced because it is found by the first search; "\\2\\1"
// swaps the two captured characters.
TEST(Replace, FollowsTheSearchSteps) {
    EXPECT_EQ(Pattern::Replace("x*", "abc", "-", 0), "-a-b-c");
    EXPECT_EQ(Pattern::Replace("b", "abc", "[\\0]", 0), "a[b]c");
    // An empty match at the very end is replaced when it is the first search.
    EXPECT_EQ(Pattern::Replace("$", "ab", "-", 0), "ab-");
    EXPECT_EQ(Pattern::Replace("(\\w)(\\d)", "a1 b2", "\\2\\1", 0), "1a 2b");
    EXPECT_EQ(WidePattern::Replace(L"x*", L"abc", L"-", 0), L"-a-b-c");
}

// One row for Split: the input text, whether empty pieces are kept, the limit passed to Split (0
// in most rows), and the pieces expected.
struct SplitCase {
    std::string text;
    bool keep_empty;
    unsigned limit;
    Texts expected;
};

// Traces by row: ",a" with keep_empty gives two empty pieces before "a", while "a," keeps no
// trailing empty piece; limit 2 gives three pieces, the last holding the unsplit rest "c,d"; limit
// 1 over ",a,b" gives "", "" and "a,b"; empty text gives no pieces.
TEST(Split, PiecesFollowTheSteps) {
    const SplitCase cases[] = {
        {"a,b,,c", false, 0, {"a", "b", "c"}},
        {"a,b,,c", true, 0, {"a", "b", "", "c"}},
        {",a", true, 0, {"", "", "a"}},
        {",a", false, 0, {"a"}},
        {"a,", true, 0, {"a"}},
        {"a,", false, 0, {"a"}},
        {"a,b,c,d", false, 2, {"a", "b", "c,d"}},
        {",a,b", true, 1, {"", "", "a,b"}},
        {"", false, 0, {}},
    };
    // Each row runs on both engines; SCOPED_TRACE labels any failure with the row's text.
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Pattern::Split(",", c.text, c.keep_empty, c.limit, 0), c.expected);
        EXPECT_EQ(WidePattern::Split(L",", Widen(c.text), c.keep_empty, c.limit, 0), WidenAll(c.expected));
    }
}

// The match index counts from 0: the match at index 1 of "a" in "banana" starts at 3; index 3 does
// not exist and yields an empty string with position -1.
TEST(FindNth, CountsFromZero) {
    EXPECT_EQ(Pattern::FindNth("a", "banana", 1, 0), std::make_pair(std::string("a"), 3));
    EXPECT_EQ(Pattern::FindNth("a", "banana", 3, 0), std::make_pair(std::string(), -1));
    EXPECT_EQ(WidePattern::FindNth(L"an", L"banana", 0, 0), std::make_pair(std::wstring(L"an"), 1));
}

// MatchWhole and FindAll on a compiled pattern take the text directly; Compile with one argument
// reports flags 0.
TEST(PatternLevel, OwnMatcherIsReusedAcrossTexts) {
    std::unique_ptr<Pattern> p(Pattern::Compile("\\d+"));
    EXPECT_TRUE(p->MatchWhole("123"));
    EXPECT_FALSE(p->MatchWhole("12a"));
    EXPECT_EQ(p->FindAll("1 2"), Texts({"1", "2"}));
    EXPECT_EQ(p->Source(), "\\d+");
    EXPECT_EQ(p->Flags(), 0u);
    EXPECT_TRUE(WidePattern::MatchWhole(L"\\d+", L"0042", 0));
    EXPECT_FALSE(WidePattern::MatchWhole(L"\\d+", L"4.2", 0));
}

// GroupCount includes group 0, so "a|b" and the empty pattern give 1; in the four-construct row
// only one construct counts as noncapturing, and none of the four adds a capture group.
TEST(PatternLevel, GroupCounts) {
    const struct {
        const char* pattern;
        int groups;
        int noncapture;
    } cases[] = {{"a|b", 1, 0}, {"(a)|b", 2, 0}, {"(?:a)(b)", 2, 1}, {"(?i:a)(?=b)(?>c)(?<=d)", 1, 1}, {"", 1, 0}};
    for (const auto& c : cases) {
        std::unique_ptr<Pattern> p(Pattern::Compile(c.pattern));
        ASSERT_NE(p, nullptr) << c.pattern;
        EXPECT_EQ(p->GroupCount(), c.groups) << c.pattern;
        EXPECT_EQ(p->NoncaptureCount(), c.noncapture) << c.pattern;
    }
}

// Fixes each flag to one bit, and the narrow and wide classes share the values.
TEST(PatternLevel, FlagConstantsHaveTheirBitValues) {
    EXPECT_EQ(Pattern::CaseFold, 0x01u);
    EXPECT_EQ(Pattern::LiteralPattern, 0x02u);
    EXPECT_EQ(WidePattern::DotMatchesBreaks, 0x04u);
    EXPECT_EQ(WidePattern::LineAnchors, 0x08u);
    EXPECT_EQ(Pattern::LfOnlyDot, 0x10u);
}

// The two uses the rest of the system makes of the engine.
TEST(SystemPatterns, BrocadeVersionAndEmulexLine) {
    std::unique_ptr<WidePattern> version(WidePattern::Compile(L".*(\\d+\\.\\d+\\.\\d+\\.\\d+).*", 4));
    std::unique_ptr<WideMatcher> vm(version->NewMatcher(L"fw 12.3.4.5 and 6.7.8.9x"));
    ASSERT_TRUE(vm->MatchWhole());
    EXPECT_EQ(vm->GroupText(1), L"6.7.8.9");

    // Seven capture groups, one per field; GroupTexts(false) returns them in order without group
    // 0.
    const std::string line_pattern =
        "HBA=(.+),.*PCI ID=(\\w{1,4}),.*VID=(\\w{1,4}),.*SSID=(\\w{1,4}),.*SVID=(\\w{1,4}),.*Firmware=(.+),.*"
        "Boot Code=([\\w\\.]+).*";
    std::unique_ptr<Pattern> p(Pattern::Compile(line_pattern, 4));
    std::unique_ptr<Matcher> m(
        p->NewMatcher("HBA=LPe12002, PCI ID=f100, VID=10df, SSID=f100, SVID=10df, Firmware=2.01a12, Boot Code=5.12a2"));
    ASSERT_TRUE(m->MatchWhole());
    EXPECT_EQ(m->GroupTexts(false), Texts({"LPe12002", "f100", "10df", "f100", "10df", "2.01a12", "5.12a2"}));
}

}  // namespace
