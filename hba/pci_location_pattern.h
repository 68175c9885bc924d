// Which lines of the candidate list belong to a PCI location: the lookup has
// always filtered them with grep -i -e 'DDDD:BB:\(\w\)*\.F' (domain as four
// hex digits, bus as two, function without leading zeros), anywhere in the
// line, so a parent bridge's name counts too.
#pragma once

#include <string>

namespace fcfw::hba {

class PciLocationPattern {
public:
    PciLocationPattern(unsigned domain, unsigned bus, unsigned function);

    enum class Verdict {
        kNo,
        kYes,
        // A line with bytes beyond ASCII that could match: whether grep takes
        // it depends on the locale it runs in (which bytes are word
        // characters, which are encoding errors).
        kDependsOnLocale,
    };
    // `line` without its newline.
    Verdict Test(const std::string& line) const;

private:
    bool MatchesAsciiWords(const std::string& line) const;
    bool MatchesAnyWords(const std::string& line) const;

    std::string head_;      // "dddd:bb:"
    std::string function_;  // "f"
};

}  // namespace fcfw::hba
