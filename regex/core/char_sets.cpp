/*
 * Builds the character sets behind escapes and "\p" names. DigitSet, WordSet and Space each build
 * their set once, as a function-local static on first call, and return a reference to it. Named
 * builds a new set on every call from the letter strings, Digits() and the Punct and Alnum
 * helpers.
 */
#include <cstring>
#include <string>

#include "regex/core/class_parser.h"

namespace fcfw::regex::char_sets {

const CharSet& DigitSet() {
    static const CharSet set = CharSet::Of(Digits());
    return set;
}

const CharSet& WordSet() {
    static const CharSet set = CharSet::Of(Word());
    return set;
}

const CharSet& Space() {
    static const CharSet set = CharSet::Of(" \t\r\n\f");
    return set;
}

namespace {

const char kLower[] = "abcdefghijklmnopqrstuvwxyz";
const char kUpper[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

CharSet Punct() {
    // These ranges are the printable ASCII values that are neither digits nor letters. The gaps
    // left out are 0x30-0x39, 0x41-0x5A and 0x61-0x7A.
    CharSet s = CharSet::Range(0x21, 0x2F);
    s.AddRange(0x3A, 0x40);
    s.AddRange(0x5B, 0x60);
    s.AddRange(0x7B, 0x7E);
    return s;
}

CharSet Alnum() {
    return CharSet::Union(CharSet::Union(CharSet::Of(kLower), CharSet::Of(kUpper)), CharSet::Of(Digits()));
}

}  // namespace

// The name must match exactly, braces and case included: "{Alpha}" works, but "Alpha" and
// "{alpha}" do not. On an unknown name out keeps its old value. "{Space}" also holds the vertical
// tab, which the "\s" set lacks.
bool Named(const std::string& name, CharSet& out) {
    if (name == "{Lower}")
        out = CharSet::Of(kLower);
    else if (name == "{Upper}")
        out = CharSet::Of(kUpper);
    else if (name == "{Alpha}")
        out = CharSet::Union(CharSet::Of(kLower), CharSet::Of(kUpper));
    else if (name == "{Digit}")
        out = CharSet::Of(Digits());
    else if (name == "{Alnum}")
        out = Alnum();
    else if (name == "{Punct}")
        out = Punct();
    else if (name == "{Graph}" || name == "{Print}")
        out = CharSet::Union(Alnum(), Punct());
    else if (name == "{Blank}")
        out = CharSet::Of(" \t");
    else if (name == "{Space}")
        out = CharSet::Of(" \t\n\v\f\r");
    else if (name == "{Cntrl}")
        out = CharSet::Union(CharSet::Range(0x00, 0x1F), CharSet::Range(0x7F, 0x7F));
    else if (name == "{ASCII}")
        out = CharSet::Range(0x00, 0x7F);
    else if (name == "{XDigit}")
        out = CharSet::Of("abcdefABCDEF0123456789");
    else
        return false;
    return true;
}

}  // namespace fcfw::regex::char_sets
