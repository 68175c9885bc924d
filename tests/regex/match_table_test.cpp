// One table of patterns, texts and expected outcomes, run through the narrow
// engine and, on the same ASCII text, through the wide engine.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/regex/engines.h"

namespace {

using regex_test::Op;
using regex_test::Outcome;

// Flag bits passed to Compile, as the rows use them: kFold folds ASCII case, kLiteral reads the
// pattern as plain text, kDotAll lets "." match "\n", and kLfOnly makes "\n" the only character
// "." rejects, so "\r" matches.
constexpr unsigned kFold = 0x01, kLiteral = 0x02, kDotAll = 0x04, kLfOnly = 0x10;

// One row: compile the pattern with the flags, then run the operation over the text.
struct Case {
    std::string pattern;
    unsigned flags;
    std::string text;
    Op op;
    // For example, "(a)|b" found in "b" gives "0-1 -": the whole match spans 0-1 and group 1 is
    // unset.
    std::string expected;  // see Outcome
};

// Lets gtest print a row in failure messages, for example 'a|ab' flags 0 over 'ab' (find).
std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << "'" << c.pattern << "' flags " << c.flags << " over '" << c.text << "'"
              << (c.op == Op::kWhole ? " (whole)" : " (find)");
}

// One-letter names keep each row on one line.
const Op W = Op::kWhole;
const Op F = Op::kFind;

// Rows are grouped by feature, and whole and find often differ on the same input: "a|ab" over "ab"
// gives 0-2 whole but 0-1 found, since the first alternative wins when nothing must follow it. A
// count with min above max, like "x{3,1}", takes exactly min iterations. A huge count as the
// minimum never matches, while as the maximum it lets all three "a" match. Rows expecting "error"
// check only that Compile returns null, because Outcome discards the report.
const Case kCases[] = {
    // structure, groups, alternation
    {"", 0, "", W, "0-0"},
    {"", 0, "a", W, "-"},
    {"", 0, "", F, "0-0"},
    {"(a|b)", 0, "b", F, "0-1 0-1"},
    {"(?:a|b|c)d", 0, "xcd", F, "1-3"},
    {"(?:a|b|c)d", 0, "bx", F, "-"},
    {"(?:a)(b)", 0, "ab", W, "0-2 1-2"},
    {"a|ab", 0, "ab", W, "0-2"},
    {"a|ab", 0, "ab", F, "0-1"},
    {"(a)|b", 0, "b", F, "0-1 -"},
    {"(?>ab)c", 0, "abc", W, "0-3"},
    {"(?>a+)a", 0, "aaa", F, "-"},
    {"(?=(a))a", 0, "a", F, "0-1 0-1"},
    {"a(?!b)", 0, "abac", F, "2-3"},
    {"(?<=\\d)x", 0, "dx", F, "1-2"},
    {"(?<=\\d)x", 0, "1x", F, "-"},
    {"(?<!ab)c", 0, "abcxc", F, "4-5"},
    {"(?<=a\\))b", 0, "a)b", F, "2-3"},
    // flags
    {"a.b", kLiteral, "a.b", W, "0-3"},
    {"a.b", kLiteral, "axb", W, "-"},
    {"a.B", kLiteral | kFold, "A.b", W, "0-3"},
    {"(?i)ab", 0, "AB", W, "0-2"},
    {"a(?i)b", 0, "aB", W, "0-2"},
    {"a(?i)b", 0, "Ab", W, "-"},
    {"(?i:a)b", 0, "Ab", W, "0-2"},
    {"(?i:a)b", 0, "aB", W, "-"},
    {"(?i)a(?-i)b", 0, "Ab", W, "0-2"},
    {"(?i)a(?-i)b", 0, "AB", W, "-"},
    {"\\x41", kFold, "A", W, "0-1"},
    {"\\x41", kFold, "a", W, "-"},
    {"K", kFold, "k", W, "0-1"},
    {"\\Qab\\E", kFold, "AB", W, "0-2"},
    {".", 0, "\n", F, "-"},
    {".", 0, "\r", F, "-"},
    {".", kLfOnly, "\r", W, "0-1"},
    {".", kLfOnly, "\n", W, "-"},
    {".", kDotAll, "\n", W, "0-1"},
    {"(?s).", 0, "\r", W, "0-1"},
    {"(?d).", 0, "\r", W, "0-1"},
    {"(?m)^b", 0, "a\r\nb", F, "3-4"},
    {"(?m)a$", 0, "a\r\nb", F, "0-1"},
    {"^b", 0, "a\nb", F, "-"},
    // counts
    {"a{}", 0, "", W, "0-0"},
    {"a{}", 0, "a", W, "-"},
    {"a{,2}", 0, "aa", W, "0-2"},
    {"a{,2}", 0, "aaa", W, "-"},
    {"a{2,}", 0, "a", W, "-"},
    {"a{2,}", 0, "aaaa", W, "0-4"},
    {"a{2,3}", 0, "a", F, "-"},
    {"a{2,3}", 0, "aaaa", F, "0-3"},
    {"a{3,1}", 0, "aaaa", F, "0-3"},
    // min > max takes exactly min iterations, also when the repetition is
    // entered again from a later start (the first start fails here; with the
    // memo early, that second visit uses it)
    {"x{3,1}y", 0, "xxxxy", F, "1-5"},
    {"x{3,1}?y", 0, "xxxxy", F, "1-5"},
    {"x{3,1}+y", 0, "xxxxy", F, "1-5"},
    {"(x){3,1}y", 0, "xxxxy", F, "1-5 3-4"},
    {"(x){3,1}?y", 0, "xxxxy", F, "1-5 3-4"},
    {"(x){3,1}+y", 0, "xxxxy", F, "1-5 3-4"},
    {"x{3,1}y", 0, "xxy", F, "-"},
    {"\\w*?.{4,2}\\s{,2}", kLfOnly, "bbxab", W, "0-5"},
    {".{2,1}\\s++", 0, "xab c", F, "1-4"},
    {"a{99999999999}", 0, "aaa", F, "-"},
    {"a{0,99999999999}", 0, "aaa", W, "0-3"},
    {"(a){99999999999,}", 0, "aaa", F, "-"},
    // quantifier kinds
    {"a*a", 0, "aaa", F, "0-3"},
    {"a*?a", 0, "aaa", F, "0-1"},
    {"a*+a", 0, "aaa", F, "-"},
    {"a+?b", 0, "aaab", F, "0-4"},
    {"^*a", 0, "a", W, "0-1"},
    {"\\b+a", 0, "a", F, "0-1"},
    {"(ab)*", 0, "ababx", F, "0-4 2-4"},
    {"(a*)*", 0, "b", F, "0-0 0-0"},
    {"(a){2}", 0, "aa", W, "0-2 1-2"},
    {"(a){2}", 0, "a", W, "-"},
    {"(ab)*+ab", 0, "abab", F, "-"},
    {"(a)?+a", 0, "a", W, "0-1 -"},
    {"(a)*?b", 0, "aab", F, "0-3 1-2"},
    {"((a){2}b)*", 0, "aabaab", W, "0-6 3-6 4-5"},
    {"(a|b)*c", 0, "abbc", W, "0-4 2-3"},
    {"(?:ab)+", 0, "xabab", F, "1-5"},
    // captures after backtracking
    {"(a|ab)*c", 0, "abc", W, "0-3 0-2"},
    {"(a)*ab", 0, "aab", W, "0-3 0-1"},
    {"(a|ab)*+c", 0, "abc", W, "0-3 0-2"},
    {"(?=(a))x|a", 0, "a", W, "0-1 0-1"},
    {"(?>(a))b|a", 0, "a", W, "0-1 0-1"},
    {"(a)b|ac", 0, "ac", W, "0-2 -"},
    // back-references
    {"(ab)\\1", 0, "abab", F, "0-4 0-2"},
    {"(a*)b\\1", 0, "b", W, "0-1 0-0"},
    {"(a)\\12", 0, "a", W, "0-1 0-1"},
    {"\\1(a)", 0, "a", W, "0-1 0-1"},
    {"(a)\\1", kFold, "aA", W, "-"},
    // anchors
    {"ab\\Z", 0, "ab\n", F, "0-2"},
    {"ab\\Z", 0, "ab\r\n", F, "0-2"},
    {"ab\\Z", 0, "ab\n\n", F, "-"},
    {"ab\\z", 0, "ab\n", F, "-"},
    {"\\Aa", 0, "ba", F, "-"},
    {"\\b1", 0, "ab1", F, "2-3"},
    {"\\Ba", 0, "ba", F, "1-2"},
    {"x\\b", 0, "x_", F, "0-1"},
    {"\\Ga", 0, "ba", F, "-"},
    {"\\Ga", 0, "ab", F, "0-1"},
    // escapes and classes
    {"[\\d]", 0, "5", W, "0-1"},
    {"[\\d]", 0, "a", W, "-"},
    {"[\\D]", 0, "a", W, "0-1"},
    {"[\\D]", 0, "5", W, "-"},
    {"[\\p{Cntrl}]", 0, "\x1f", W, "0-1"},
    {"[\\p{Cntrl}]", 0, "\x7f", W, "0-1"},
    {"[\\p{Cntrl}]", 0, " ", W, "-"},
    {"[\\x41-\\x43]", 0, "B", W, "0-1"},
    {"[\\x41-\\x43]", 0, "D", W, "-"},
    {"[a-\\x63]", 0, "c", W, "0-1"},
    {"[a-\\x63]", 0, "d", W, "-"},
    {"\\e", 0, "\r", W, "0-1"},
    {"\\s", 0, "\v", W, "-"},
    {"\\p{Space}", 0, "\v", W, "0-1"},
    {"\\p{Print}", 0, " ", W, "-"},
    {"\\p{XDigit}+", 0, "09afAF", W, "0-6"},
    {"\\P{Alpha}", 0, "5", W, "0-1"},
    {"[^a]", 0, "A", W, "0-1"},
    {"[^a]", kFold, "A", W, "-"},
    {"[^a]", kFold, "a", W, "-"},
    {"[^a]", kFold, "b", W, "0-1"},
    {"[a-c]", kFold, "B", W, "0-1"},
    {"\\W", kFold, "_", W, "-"},
    {"\\xZZ", 0, " ZZ", W, "0-3"},
    {"\\x4", 0, " 4", W, "0-2"},
    {"\\x41", 0, "A", W, "0-1"},
    {"\\007", 0, "\a", W, "0-1"},
    {"\\012", 0, "\n", W, "0-1"},
    {"\\0123", 0, "S", W, "0-1"},
    {"\\0477", 0, "'7", W, "0-2"},
    {"\\q\\c\\u\\E", 0, "qcuE", W, "0-4"},
    {"[\\b\\A\\1]+", 0, "bA1", W, "0-3"},
    {"[a&b]", 0, "&", W, "0-1"},
    {"[a-z&&[^aeiou]]", 0, "b", W, "0-1"},
    {"[a-z&&[^aeiou]]", 0, "e", W, "-"},
    {"[a[^b]]", 0, "c", W, "0-1"},
    {"[a[^b]]", 0, "b", W, "-"},
    {"[]", 0, "a", F, "-"},
    {"[^]", 0, "a", W, "0-1"},
    {"[-a]", 0, "-", W, "0-1"},
    {"[a-c-e]", 0, "-", W, "0-1"},
    {"[a-c-e]", 0, "d", W, "-"},
    {"\\Qa.b\\E", 0, "a.b", W, "0-3"},
    {"\\Qa.b\\E", 0, "axb", W, "-"},
    {"\\Qa\\\\\\E", 0, "a\\", W, "0-2"},
    // what does not compile
    {"a{x}", 0, "a", W, "error"},
    {"a{1,x}", 0, "a", W, "error"},
    {"\\Qab", 0, "ab", W, "error"},
    {"\\0", 0, "", W, "error"},
    {"\\08", 0, "", W, "error"},
    {"\\07", 0, "", W, "error"},
    {"[a-]", 0, "a", W, "error"},
    {"[a&&b]", 0, "a", W, "error"},
    {"\\p{lower}", 0, "a", W, "error"},
    {"[z-a]", 0, "a", W, "error"},
    {"[\\Q]", 0, "a", W, "error"},
    {"[a-\\d]", 0, "a", W, "error"},
    {"a**", 0, "a", W, "error"},
    {"(?<=a", 0, "a", W, "error"},
    {"(?<=a\\)", 0, "a", W, "error"},
};

// Each row runs under the three tests below.
class MatchTable : public testing::TestWithParam<Case> {};

// Outcome captures and discards stderr, so error rows print nothing.
TEST_P(MatchTable, NarrowEngineGivesExpectedOutcome) {
    const Case& c = GetParam();
    // In the narrow engine, the pattern and text are used byte for byte.
    EXPECT_EQ(Outcome<Pattern>(c.pattern, c.flags, c.text, c.op), c.expected);
}

TEST_P(MatchTable, WideEngineAgreesOnAsciiText) {
    const Case& c = GetParam();
    // Widen gives each byte its own code point, so on ASCII rows the wide engine must report the
    // same spans.
    EXPECT_EQ(Outcome<WidePattern>(c.pattern, c.flags, c.text, c.op), c.expected);
}

// The same answers when repetitions remember failed positions from their
// second visit in a search on (by default only after many visits).
TEST_P(MatchTable, BothEnginesAgreeWithTheMemoEarly) {
    // plain_visits 1 starts the memo at the second visit. In "x{3,1}y" over "xxxxy", the search
    // from 0 takes three x, finds x instead of y and fails. The search from 1 then revisits the
    // repetition with the memo active and must still give 1-5.
    const Case& c = GetParam();
    // The narrow and the wide run must both equal the row's expectation.
    EXPECT_EQ(Outcome<Pattern>(c.pattern, c.flags, c.text, c.op, 1), c.expected);
    EXPECT_EQ(Outcome<WidePattern>(c.pattern, c.flags, c.text, c.op, 1), c.expected);
}

// Names the instantiation Cases, and each row becomes one numbered parameter.
INSTANTIATE_TEST_SUITE_P(Cases, MatchTable, testing::ValuesIn(kCases));

TEST(MatchBytes, HighBytesAndNulAreOrdinaryCharacters) {
    // Octal \0377 is the byte 0xff, and the wide text widens it to U+00FF, so both engines match.
    EXPECT_EQ(Outcome<Pattern>("\\0377", 0, "\xff", Op::kWhole), "0-1");
    EXPECT_EQ(Outcome<WidePattern>("\\0377", 0, "\xff", Op::kWhole), "0-1");
    // Folding does not pair the high bytes 0xc4 and 0xe4.
    EXPECT_EQ(Outcome<Pattern>("\xc4", kFold, "\xe4", Op::kWhole), "-");
    // The length argument keeps the embedded NUL, which the const char* constructor alone would
    // stop at.
    const std::string nul("a\0b", 3);
    // NUL is matched both by the escape \x00 here and by "." on the next line.
    EXPECT_EQ(Outcome<Pattern>("a\\x00b", 0, nul, Op::kWhole), "0-3");
    EXPECT_EQ(Outcome<Pattern>("a.b", 0, nul, Op::kWhole), "0-3");
}

}  // namespace
