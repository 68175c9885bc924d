#include "hba/pci_location_pattern.h"

#include <cstdio>

namespace fcfw::hba {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `text` at `at` starts with `lower` (lower case), ignoring ASCII case.
bool StartsWithAt(const std::string& text, std::size_t at, const std::string& lower) {
    if (at > text.size() || text.size() - at < lower.size()) return false;
    for (std::size_t k = 0; k < lower.size(); ++k)
        if (Lower(text[at + k]) != lower[k]) return false;
    return true;
}

// \w in every locale for the bytes of ASCII.
bool IsAsciiWord(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool HasNonAscii(const std::string& line) {
    for (char c : line)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

}  // namespace

PciLocationPattern::PciLocationPattern(unsigned domain, unsigned bus, unsigned function) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4x:%.2x:", domain, bus);
    head_ = text;
    std::snprintf(text, sizeof text, "%x", function);
    function_ = text;
}

PciLocationPattern::Verdict PciLocationPattern::Test(const std::string& line) const {
    if (!HasNonAscii(line)) return MatchesAsciiWords(line) ? Verdict::kYes : Verdict::kNo;
    return MatchesAnyWords(line) ? Verdict::kDependsOnLocale : Verdict::kNo;
}

// The head, a run of word characters, ".", the function. "." is no word
// character, so the run can only end where the word characters do.
bool PciLocationPattern::MatchesAsciiWords(const std::string& line) const {
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (!StartsWithAt(line, at, head_)) continue;
        std::size_t end = at + head_.size();
        while (end < line.size() && IsAsciiWord(static_cast<unsigned char>(line[end]))) ++end;
        if (end < line.size() && line[end] == '.' && StartsWithAt(line, end + 1, function_)) return true;
    }
    return false;
}

// As if anything between the head and the "." could be a word character:
// no locale can make a line match that fails this.
bool PciLocationPattern::MatchesAnyWords(const std::string& line) const {
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (!StartsWithAt(line, at, head_)) continue;
        for (std::size_t dot = at + head_.size(); dot < line.size(); ++dot)
            if (line[dot] == '.' && StartsWithAt(line, dot + 1, function_)) return true;
    }
    return false;
}

}  // namespace fcfw::hba
