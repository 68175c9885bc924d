// Option flags of a compiled pattern. The bit values are part of the
// interface: callers pass them as plain numbers.
#pragma once

namespace fcfw::regex {

struct PatternFlags {
    static constexpr unsigned int CaseFold = 0x01;          // inline letter "i"
    static constexpr unsigned int LiteralPattern = 0x02;    // whole text is one literal
    static constexpr unsigned int DotMatchesBreaks = 0x04;  // inline letter "s"
    static constexpr unsigned int LineAnchors = 0x08;       // inline letter "m"
    static constexpr unsigned int LfOnlyDot = 0x10;         // inline letter "d"
};

}  // namespace fcfw::regex
