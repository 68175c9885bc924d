#include "component/version_helpers.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "regex/wide/wide_pattern.h"

namespace {

bool IsDigitToken(const std::wstring& token) { return WidePattern::MatchWhole(L"\\d+", token, 0); }

// Compares two digit strings by value, whatever their length: a firmware
// version token is not bounded by the width of an int.
int CompareDigitTokens(const std::wstring& left, const std::wstring& right) {
    const std::size_t l = std::min(left.find_first_not_of(L'0'), left.size());
    const std::size_t r = std::min(right.find_first_not_of(L'0'), right.size());
    const std::size_t left_digits = left.size() - l;
    const std::size_t right_digits = right.size() - r;
    if (left_digits != right_digits) return left_digits < right_digits ? -1 : 1;
    const int order = left.compare(l, left_digits, right, r, right_digits);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

}  // namespace

std::vector<std::wstring> SplitString(const std::wstring& text, wchar_t separator) {
    std::vector<std::wstring> tokens;
    std::size_t start = 0;
    for (std::size_t found = text.find(separator); found != std::wstring::npos; found = text.find(separator, start)) {
        tokens.push_back(text.substr(start, found - start));
        start = found + 1;
    }
    if (start < text.size()) tokens.push_back(text.substr(start));
    return tokens;
}

int CompareVersions(std::wstring reference, std::wstring active) {
    const std::vector<std::wstring> r = SplitString(reference, L'.');
    const std::vector<std::wstring> a = SplitString(active, L'.');
    for (std::size_t i = 0;; ++i) {
        if (i >= r.size()) return r.size() < a.size() ? -1 : 0;
        if (i >= a.size()) return 1;
        if (IsDigitToken(r[i]) && IsDigitToken(a[i])) {
            const int order = CompareDigitTokens(r[i], a[i]);
            if (order != 0) return order;
            continue;
        }
        // Only the sign of a text comparison is meaningful. The C library's
        // magnitude depends on where the strings lie in memory (glibc's
        // vectorised wcscmp gives -3 instead of -1 for a string that ends a
        // page), so passing it on would turn the same versions into
        // "downgrade" in one run and "unknown" in the next.
        const int order = std::wcscmp(r[i].c_str(), a[i].c_str());
        if (order != 0) return order < 0 ? -1 : 1;
    }
}

std::wstring ToUpper(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return text;
}

std::wstring ActionFor(int comparison) {
    switch (comparison) {
        case 0: return L"rewrite";
        case 1: return L"upgrade";
        case -1: return L"downgrade";
        default: return L"unknown";
    }
}
