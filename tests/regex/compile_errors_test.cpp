// Syntax-error reports, compared byte for byte: the pattern, a caret line
// and the message, repeated by every enclosing construct that fails.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "tests/regex/engines.h"

namespace {

const std::string kMeta = "Syntax Error near here. Possible unescaped meta character.\n";
const std::string kPlain = "Syntax Error near here. \n";

std::string Report(const std::string& pattern, const std::string& caret, const std::string& message) {
    return pattern + "\n" + caret + "^\n" + message;
}

std::string Times(int n, const std::string& report) {
    std::string out;
    for (int k = 0; k < n; ++k) out += report;
    return out;
}

struct ErrorCase {
    std::string pattern;
    std::string report;  // everything written to standard error
};

std::ostream& operator<<(std::ostream& os, const ErrorCase& c) { return os << "'" << c.pattern << "'"; }

const ErrorCase kErrors[] = {
    {"a)", Report("a)", " ", kMeta)},
    {"(a", Report("(a", " ", kPlain) + Report("(a", " ", kPlain)},
    {"a**", Report("a**", "  ", kMeta)},
    {"*", Report("*", " ", kMeta)},
    {"ab\\", Report("ab\\", "  ", kPlain)},
    // The offending character after "(?" is not consumed; the caret is under
    // the one before it, and the enclosing sequence reports again.
    {"(?x)", Report("(?x)", " ", kMeta) + Report("(?x)", " ", kMeta)},
    {"a{1,x}", Report("a{1,x}", " ", kPlain)},
    {"ab{1,", Report("ab{1,", " ", kPlain)},
    {"{x}", Report("{x}", " ", kPlain)},
    {"a{nosuch}", Report("a{nosuch}", " ", kPlain)},
    // Each bracket class reports its own missing "]".
    {"[[a-]]", Report("[[a-]]", "    ", kMeta) + Report("[[a-]]", "     ", kMeta) + Report("[[a-]]", "     ", kMeta)},
    {"[a-]", Report("[a-]", "   ", kMeta) + Report("[a-]", "   ", kMeta)},
    {"[z-a]", Report("[z-a]", "   ", kPlain)},
    {"\\Qab", Report("\\Qab", "   ", kPlain)},
    {"(?<=a\\)", Report("(?<=a\\)", "     ", kPlain) + Report("(?<=a\\)", "     ", kPlain)},
    {"x\\08", Report("x\\08", "  ", kPlain)},
    {"([a", Report("([a", "  ", kPlain) + Report("([a", "  ", kPlain) + Report("([a", "  ", kPlain)},
    // After an error the sequence still reads the next character before it
    // fails, and a group body that reaches the end of the text reports too.
    {"(*)", Report("(*)", " ", kMeta) + Report("(*)", "  ", kMeta)},
    {"((a", Times(4, Report("((a", "  ", kPlain))},
    {"(\\", Times(3, Report("(\\", " ", kPlain))},
    {"(((", Times(6, Report("(((", "  ", kPlain))},
    {"ab(cd(ef", Times(4, Report("ab(cd(ef", "       ", kPlain))},
    {"(?:(?:(?:a", Times(6, Report("(?:(?:(?:a", "         ", kPlain))},
    {"((*))", Report("((*))", "  ", kMeta) + Report("((*))", "   ", kMeta) + Report("((*))", "    ", kMeta)},
    {"((*)x)", Report("((*)x)", "  ", kMeta) + Report("((*)x)", "   ", kMeta) + Report("((*)x)", "    ", kPlain)},
    {"(\\Qab", Times(3, Report("(\\Qab", "    ", kPlain))},
    {"(a|b", Times(3, Report("(a|b", "   ", kPlain))},
    {"((?x)a)", Times(2, Report("((?x)a)", "  ", kMeta)) + Report("((?x)a)", "   ", kPlain)},
};

class CompileErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(CompileErrors, NarrowReportIsByteExact) {
    testing::internal::CaptureStderr();
    std::unique_ptr<Pattern> p(Pattern::Compile(GetParam().pattern));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), GetParam().report);
    EXPECT_EQ(p, nullptr);
}

TEST_P(CompileErrors, WideReportIsTheSame) {
    testing::internal::CaptureStderr();
    std::unique_ptr<WidePattern> p(WidePattern::Compile(regex_test::Widen(GetParam().pattern)));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), GetParam().report);
    EXPECT_EQ(p, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Reports, CompileErrors, testing::ValuesIn(kErrors));

// Patterns that reference "bad", whose registered text fails when it is
// inlined: "bad" is "{back}" and "back" is "{bad}" (each compiled when it was
// registered, "back" first as "a"), so inlining "bad" meets "bad" again. The
// first report is that of the inner "{bad}". A reference whose inlined text
// fails fails at once: the enclosing group reports with the caret under the
// "}", and only groups further out read one more character. A name that is
// not registered is reported by the reference, and the group reads on.
const std::string kLoop = Report("{bad}", " ", kPlain);
const ErrorCase kNamedErrors[] = {
    {"x{bad}", kLoop},
    {"x({bad})", kLoop + Report("x({bad})", "      ", kMeta)},
    {"x(({bad}))", kLoop + Report("x(({bad}))", "       ", kMeta) + Report("x(({bad}))", "        ", kMeta)},
    {"({good}{bad}c)", kLoop + Report("({good}{bad}c)", "           ", kMeta)},
    {"x({nosuch})", Report("x({nosuch})", "  ", kPlain) + Report("x({nosuch})", "   ", kPlain)},
};

class NamedCompileErrors : public testing::TestWithParam<ErrorCase> {
protected:
    void SetUp() override {
        for (const char* const* definition : {kBack, kBad, kBackToBad, kGood}) {
            ASSERT_TRUE(Pattern::DefineNamed(definition[0], definition[1], 0));
            ASSERT_TRUE(
                WidePattern::DefineNamed(regex_test::Widen(definition[0]), regex_test::Widen(definition[1]), 0));
        }
    }
    static constexpr const char* kBack[] = {"back", "a"};
    static constexpr const char* kBad[] = {"bad", "{back}"};
    static constexpr const char* kBackToBad[] = {"back", "{bad}"};
    static constexpr const char* kGood[] = {"good", "b"};
    void TearDown() override {
        Pattern::ClearNamed();
        WidePattern::ClearNamed();
    }
};

TEST_P(NamedCompileErrors, NarrowReportIsByteExact) {
    testing::internal::CaptureStderr();
    std::unique_ptr<Pattern> p(Pattern::Compile(GetParam().pattern));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), GetParam().report);
    EXPECT_EQ(p, nullptr);
}

TEST_P(NamedCompileErrors, WideReportIsTheSame) {
    testing::internal::CaptureStderr();
    std::unique_ptr<WidePattern> p(WidePattern::Compile(regex_test::Widen(GetParam().pattern)));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), GetParam().report);
    EXPECT_EQ(p, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Reports, NamedCompileErrors, testing::ValuesIn(kNamedErrors));

TEST(CompileErrors, WideReportDoesNotSilenceLaterNarrowOutput) {
    testing::internal::CaptureStderr();
    std::unique_ptr<WidePattern> w(WidePattern::Compile(L"\x263A)"));
    std::unique_ptr<Pattern> n(Pattern::Compile(")"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), Report("\xe2\x98\xba)", " ", kMeta) + Report(")", " ", kMeta));
}

TEST(CompileErrors, OneShotFormsReturnTheirEmptyResults) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Pattern::MatchWhole("(", "", 0));
    EXPECT_TRUE(Pattern::FindAll("(", "x", 0).empty());
    EXPECT_EQ(Pattern::Replace("(", "x", "y", 0), "");
    EXPECT_TRUE(Pattern::Split("(", "x", false, 0, 0).empty());
    EXPECT_EQ(Pattern::FindNth("(", "x", 0, 0), std::make_pair(std::string(), -1));
    EXPECT_FALSE(WidePattern::MatchWhole(L"(", L"", 0));
    testing::internal::GetCapturedStderr();
}

}  // namespace
