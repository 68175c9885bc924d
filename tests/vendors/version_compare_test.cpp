// The dotted version comparison and the action it implies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "component/version_helpers.h"

namespace {

struct Comparison {
    const wchar_t* reference;
    const wchar_t* active;
    int expected;
};

TEST(CompareVersions, NumericTokensByValue) {
    const Comparison cases[] = {
        {L"1.2.3", L"1.2.10", -1},  // numeric, not textual
        {L"2.10", L"2.9", 1},
        {L"1.02", L"1.2", 0},    // leading zeros
        {L"1.2", L"1.2.0", -1},  // fewer tokens
        {L"1.2.0", L"1.2", 1},
        {L"1.2.", L"1.2", 0},  // a trailing dot adds no token
        {L"", L"", 0},
        {L"", L"1", -1},
        {L"1", L"", 1},
        {L"3.28", L"2.02", 1},
        {L"1..2", L"1..2", 0},    // empty tokens compare as text
        {L"1..2", L"1.0.2", -1},  // "" sorts before "0"
        // Tokens beyond any integer width compare by value, not by wrapping.
        {L"1.2147483648", L"1.2147483647", 1},
        {L"1.4294967296", L"1.1", 1},
        {L"99999999999999999999", L"99999999999999999998", 1},
        {L"000000000000000000001", L"1", 0},
        {L"18446744073709551617", L"18446744073709551616", 1},
        {L"9.2147483648", L"10.0", -1},
    };
    for (const Comparison& c : cases) {
        EXPECT_EQ(CompareVersions(c.reference, c.active), c.expected)
            << testing::PrintToString(std::wstring(c.reference)) << " vs "
            << testing::PrintToString(std::wstring(c.active));
    }
}

TEST(CompareVersions, TextTokensByTheSignOfTheTextComparison) {
    const Comparison cases[] = {
        {L"1.a", L"1.b", -1},        {L"1.b", L"1.a", 1},
        {L"1.10a", L"1.9a", -1},                           // not all digits: "10a" sorts before "9a"
        {L"2.01a12", L"2.01a12", 0}, {L"1.a", L"1.5", 1},  // one token of digits, the other not: text
        {L"1.2.3", L"AB1.2.3", -1},
    };
    for (const Comparison& c : cases) {
        EXPECT_EQ(CompareVersions(c.reference, c.active), c.expected)
            << testing::PrintToString(std::wstring(c.reference)) << " vs "
            << testing::PrintToString(std::wstring(c.active));
    }
}

// The C library's text comparison gives other magnitudes than 1 for a string
// that ends a page; the result must not depend on where the tokens lie. The
// heap is shifted between calls so that the tokens land at many addresses.
TEST(CompareVersions, TextResultDoesNotDependOnMemoryLayout) {
    std::vector<std::vector<char>> shifts;
    for (int round = 0; round < 2048; ++round) {
        shifts.emplace_back(static_cast<std::size_t>(round % 61) * 8);
        ASSERT_EQ(CompareVersions(L"1..2", L"1.0.2"), -1) << round;
        ASSERT_EQ(CompareVersions(L"1.b", L"1.a"), 1) << round;
    }
}

TEST(ActionFor, MapsComparisonResults) {
    const std::vector<std::pair<int, std::wstring>> cases = {
        {0, L"rewrite"}, {1, L"upgrade"}, {-1, L"downgrade"}, {2, L"unknown"}, {-2, L"unknown"}, {-98, L"unknown"},
    };
    for (const auto& c : cases) EXPECT_EQ(ActionFor(c.first), c.second) << c.first;
}

TEST(SplitString, TokensBetweenSeparators) {
    using Tokens = std::vector<std::wstring>;
    EXPECT_EQ(SplitString(L"1..2", L'.'), (Tokens{L"1", L"", L"2"}));
    EXPECT_EQ(SplitString(L".5", L'.'), (Tokens{L"", L"5"}));
    EXPECT_EQ(SplitString(L"1.2.", L'.'), (Tokens{L"1", L"2"}));
    EXPECT_EQ(SplitString(L"", L'.'), Tokens{});
    EXPECT_EQ(SplitString(L".", L'.'), Tokens{L""});
    EXPECT_EQ(SplitString(L"abc", L'.'), Tokens{L"abc"});
}

TEST(ToUpper, EveryCharacter) {
    EXPECT_EQ(ToUpper(L"qla2432"), L"QLA2432");
    EXPECT_EQ(ToUpper(L"1077.2532.abcd.0001"), L"1077.2532.ABCD.0001");
    EXPECT_EQ(ToUpper(L""), L"");
}

}  // namespace
