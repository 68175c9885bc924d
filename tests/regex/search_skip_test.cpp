// The search passes over start positions where no match can begin, and a
// repetition tries what follows it only where that can begin. Both must give
// exactly the answers of trying every position: matches at the last
// position, empty matches, and the captures that look-aheads, atomic groups
// and possessive loops leave behind even on failed paths.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "tests/regex/engines.h"

namespace {

using regex_test::Op;
using regex_test::Outcome;

struct Case {
    std::string pattern;
    std::string text;
    Op op;
    std::string expected;  // see Outcome
};

std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << "'" << c.pattern << "' over '" << c.text << "'" << (c.op == Op::kWhole ? " (whole)" : " (find)");
}

const Op W = Op::kWhole;
const Op F = Op::kFind;

const Case kCases[] = {
    // start positions: literal starts, character sets, the last position, empty matches
    {"b", "aab", F, "2-3"},
    {"ab", "xxab", F, "2-4"},
    {"ab", "xxa", F, "-"},
    {"\\d", "abc9", F, "3-4"},
    {"[0-9]+", "ab12", F, "2-4"},
    {"cat|dog", "hotdog", F, "3-6"},
    {"(a)|b", "xxb", F, "2-3 -"},
    {"x*", "ab", F, "0-0"},
    {"a*", "baa", F, "0-0"},
    {"$", "ab", F, "2-2"},
    {"\\Gb", "ab", F, "-"},
    // what follows a repetition
    {"a*b", "aaab", W, "0-4"},
    {"a+b", "aaa", F, "-"},
    {"x*y", "y", W, "0-1"},
    {"a*?b", "aab", F, "0-3"},
    {".*x", "axbx", W, "0-4"},
    {".*x", "axbxc", F, "0-4"},
    {"a+(?:b|c)", "aaac", F, "0-4"},
    {"\\w+\\d", "abc1", W, "0-4"},
    // a failed walk that began with a repetition passes over the rest of its run
    {"a+c", "aaab aac", F, "5-8"},
    {".*x", "ab\nax", F, "3-5"},
    {".*x", "abc", F, "-"},
    {"\\w+@x", "abc ab@x", F, "4-8"},
    {"[a-z]*1", "ab2ab1", F, "3-6"},
    {"(\\w+)\\1", "xabab", F, "1-5 1-3"},
    {"(a+)c", "aaab aac", F, "5-8 5-7"},
    {"(a+)b\\1", "aaaba", F, "2-5 2-3"},
    // paths that leave captures or marks behind when they fail are walked
    {"(?=(a))x|a", "ba", F, "1-2 1-2"},
    {"a*(?=(.))x|a+", "aa", F, "0-2 0-1"},
    {"(?>(x*))b|c", "c", F, "0-1 0-0"},
    {"(?:ab*)*+a", "abx", F, "-"},
    {"(?:ab*)*+a", "babxa", F, "-"},
    {"(a)?+b|\\Ga", "ba", F, "0-1 -"},
};

class SearchSkip : public testing::TestWithParam<Case> {};

TEST_P(SearchSkip, NarrowAndWideAsIfEveryPositionWereTried) {
    const Case& c = GetParam();
    EXPECT_EQ(Outcome<Pattern>(c.pattern, 0, c.text, c.op), c.expected);
    EXPECT_EQ(Outcome<WidePattern>(c.pattern, 0, c.text, c.op), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SearchSkip, testing::ValuesIn(kCases));

// A search that fails leaves what the walk at the last position (the end of
// the input) left, also when the positions before it were passed over.
TEST(SearchSkipState, FailedSearchLeavesTheLastWalksCaptures) {
    std::unique_ptr<Pattern> p(Pattern::Compile("(?=(\\z))x"));
    std::unique_ptr<Matcher> m(p->NewMatcher("ab"));
    EXPECT_FALSE(m->FindFirst());
    EXPECT_EQ(m->GroupStart(0), -1);
    EXPECT_EQ(m->GroupStart(1), 2);
    EXPECT_EQ(m->GroupEnd(1), 2);

    std::unique_ptr<Pattern> literal(Pattern::Compile("(a)b"));
    std::unique_ptr<Matcher> n(literal->NewMatcher("xxa"));
    EXPECT_FALSE(n->FindFirst());
    EXPECT_EQ(n->GroupStart(0), -1);
    EXPECT_EQ(n->GroupEnd(0), -1);
    EXPECT_EQ(n->GroupStart(1), -1);
}

// Successive searches resume after the previous match and find every match,
// the one ending at the input's end included.
TEST(SearchSkipState, FindAllAcrossSkippedStretches) {
    EXPECT_EQ(Pattern::FindAll("ab", "xxabyyabab", 0), (Pattern::Texts{"ab", "ab", "ab"}));
    EXPECT_EQ(Pattern::FindAll("\\d+", "a1bb22ccc333", 0), (Pattern::Texts{"1", "22", "333"}));
    EXPECT_EQ(WidePattern::FindAll(L"[-\\w.]+@\\w+", L"mail a.b@c and x@yz.", 0),
              (WidePattern::Texts{L"a.b@c", L"x@yz"}));
    EXPECT_EQ(Pattern::FindAll(".*x", "ax\nbbx\ncc", 0), (Pattern::Texts{"ax", "bbx"}));
}

}  // namespace
