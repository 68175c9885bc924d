// Helpers that run the same ASCII case through the narrow and the wide
// engine and describe the result as one comparable text.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "regex/narrow/pattern.h"
#include "regex/wide/wide_pattern.h"

namespace regex_test {

// Byte for byte (each byte becomes the code point of its value).
inline std::wstring Widen(const std::string& s) {
    std::wstring w;
    for (char c : s) w += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return w;
}

template <class P>
typename P::String Text(const std::string& s);
template <>
inline std::string Text<Pattern>(const std::string& s) {
    return s;
}
template <>
inline std::wstring Text<WidePattern>(const std::string& s) {
    return Widen(s);
}

enum class Op { kWhole, kFind };

// "error" when the pattern does not compile, "-" when it does not match,
// else the span of every group ("s-e", or "-" when unset), group 0 first.
// `plain_visits`, when not negative, is how many visits of a repetition run
// without the repetition memo in one search (1: the memo is in use from the
// second visit on, also on short texts).
template <class P>
std::string Outcome(const std::string& pattern, unsigned flags, const std::string& text, Op op, int plain_visits = -1) {
    testing::internal::CaptureStderr();
    std::unique_ptr<P> p(P::Compile(Text<P>(pattern), flags));
    testing::internal::GetCapturedStderr();
    if (!p) return "error";
    std::unique_ptr<typename P::Matcher> m(p->NewMatcher(Text<P>(text)));
    if (plain_visits >= 0) m->State().memo.SetPlainVisits(plain_visits);
    const bool ok = op == Op::kWhole ? m->MatchWhole() : m->FindFirst();
    if (!ok) return "-";
    std::string out;
    for (int g = 0; g < p->GroupCount(); ++g) {
        const int s = m->GroupStart(g), e = m->GroupEnd(g);
        if (g > 0) out += ' ';
        out += (s < 0 || e < 0) ? "-" : std::to_string(s) + "-" + std::to_string(e);
    }
    return out;
}

}  // namespace regex_test
