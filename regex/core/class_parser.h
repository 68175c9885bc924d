// Reads what describes characters rather than structure: the escape after a
// backslash and the bracket class. Both yield a character set (an escape
// sometimes a single character or the start of quoted text).
#pragma once

#include <cstdint>
#include <cstring>

#include "regex/core/char_set.h"
#include "regex/core/flags.h"
#include "regex/core/parse_cursor.h"

namespace fcfw::regex {

template <class F>
struct EscapeResult {
    enum Kind { kQuoteStart, kSet, kChar };
    Kind kind = kSet;
    CharSet set;
    bool negated = false;
    typename F::Char ch = 0;
};

namespace char_sets {
inline const char* Digits() { return "0123456789"; }
inline const char* Word() { return "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"; }
// The sets of "\d", "\w" and "\s", built once.
const CharSet& DigitSet();
const CharSet& WordSet();
const CharSet& Space();
// The set of a "\p" name such as "{Alpha}", or false when there is none.
bool Named(const std::string& name, CharSet& out);
}  // namespace char_sets

template <class F>
class ClassParserT {
    using Char = typename F::Char;
    using Escape = EscapeResult<F>;

public:
    explicit ClassParserT(ParseCursor<F>& cursor) : cur_(cursor) {}

    // `position` is on the character after the backslash.
    Escape ParseEscape() {
        if (cur_.AtEnd()) {
            cur_.Report();
            return Escape{};
        }
        const Char d = cur_.Next();
        if (d == Char('0')) return Single(ParseOctal());
        if (d == Char('x')) return Single(ParseHex());
        if (d == Char('Q')) return Escape{Escape::kQuoteStart, CharSet(), false, 0};
        if (d == Char('p') || d == Char('P')) return Escape{Escape::kSet, ParsePosixClass(), d == Char('P'), 0};
        const int lower = d == Char('D') || d == Char('S') || d == Char('W') ? d + ('a' - 'A') : d;
        if (lower == 'd') return Escape{Escape::kSet, char_sets::DigitSet(), d != Char('d'), 0};
        if (lower == 's') return Escape{Escape::kSet, char_sets::Space(), d != Char('s'), 0};
        if (lower == 'w') return Escape{Escape::kSet, char_sets::WordSet(), d != Char('w'), 0};
        return Single(ControlEscape(d));
    }

    // `position` is just after "["; leaves it after the closing "]".
    CharSet ParseBracketClass() {
        CharSet result;
        const bool negate = cur_.PeekIs('^');
        if (negate) cur_.Next();
        while (!cur_.AtEnd() && !cur_.PeekIs(']')) ReadClassItem(result);
        if (cur_.AtEnd()) {
            cur_.Report();
            return CharSet();
        }
        cur_.Next();
        return negate ? Complement(result) : result;
    }

private:
    static Escape Single(Char c) { return Escape{Escape::kChar, CharSet(), false, c}; }

    static Char ControlEscape(Char d) {
        switch (d) {
            case Char('a'): return Char(0x07);
            case Char('e'): return Char(0x0D);  // carriage return, the same as "\r"
            case Char('f'): return Char(0x0C);
            case Char('n'): return Char(0x0A);
            case Char('r'): return Char(0x0D);
            case Char('t'): return Char(0x09);
            default: return d;
        }
    }

    static bool IsOctal(Char c, char highest) { return c >= Char('0') && c <= Char(highest); }

    // After "\0": two or three octal digits.
    Char ParseOctal() {
        const bool has1 = !cur_.AtEnd(), has2 = cur_.position + 1 < cur_.Length(),
                   has3 = cur_.position + 2 < cur_.Length();
        const Char c1 = cur_.Peek(0), c2 = cur_.Peek(1), c3 = cur_.Peek(2);
        if (!(has1 && has2 && IsOctal(c1, '7') && IsOctal(c2, '7'))) {
            cur_.Report();
            return Char(0);
        }
        int value = 8 * (c1 - Char('0')) + (c2 - Char('0'));
        cur_.position += 2;
        if (IsOctal(c1, '3') && has3 && IsOctal(c3, '7')) {
            value = 8 * value + (c3 - Char('0'));
            cur_.position += 1;
        }
        return F::FromValue(static_cast<std::uint32_t>(value));
    }

    static int HexDigit(Char c) {
        if (c >= Char('0') && c <= Char('9')) return c - Char('0');
        if (c >= Char('a') && c <= Char('f')) return c - Char('a') + 10;
        if (c >= Char('A') && c <= Char('F')) return c - Char('A') + 10;
        return -1;
    }

    // Value of the next `digits` hexadecimal digits, or -1.
    int HexValue(int digits) const {
        if (cur_.position + digits > cur_.Length()) return -1;
        int value = 0;
        for (int k = 0; k < digits; ++k) {
            const int d = HexDigit(cur_.Peek(k));
            if (d < 0) return -1;
            value = 16 * value + d;
        }
        return value;
    }

    // After "\x": four digits (wide engine only), else two, else a space.
    Char ParseHex() {
        for (int digits : {4, 2}) {
            if (digits == 4 && !F::kFourDigitHex) continue;
            const int value = HexValue(digits);
            if (value >= 0) {
                cur_.position += digits;
                return F::FromValue(static_cast<std::uint32_t>(value));
            }
        }
        return Char(' ');
    }

    // After "\p" or "\P", on the "{".
    CharSet ParsePosixClass() {
        for (int length : {7, 8}) {
            if (cur_.position + length > cur_.Length()) continue;
            std::string name;
            for (int k = 0; k < length; ++k) {
                const Char c = cur_.Peek(k);
                name += (F::Value(c) < 128) ? static_cast<char>(c) : '\x80';
            }
            CharSet set;
            if (char_sets::Named(name, set)) {
                cur_.position += length;
                return set;
            }
        }
        cur_.Report();
        return CharSet();
    }

    // Every value 0-255 outside s; under CaseFold s first gains the other case
    // of its ASCII letters.
    CharSet Complement(CharSet s) const {
        if (cur_.Has(PatternFlags::CaseFold)) {
            CharSet letters = CharSet::Union(CharSet::Range('a', 'z'), CharSet::Range('A', 'Z'));
            const CharSet cased = CharSet::Intersection(s, letters);
            for (const CharSet::Interval& i : cased.Intervals()) {
                for (std::uint32_t v = i.lo; v <= i.hi; ++v) s.Add(v ^ 0x20);
            }
        }
        return CharSet::ComplementBelow256(s);
    }

    void ReadClassItem(CharSet& result) {
        const Char c = cur_.Next();
        if (c == Char('[')) {
            result = CharSet::Union(result, ParseBracketClass());
        } else if (c == Char('&') && cur_.PeekIs('&')) {
            ReadIntersection(result);
        } else if (c == Char('\\')) {
            ReadEscapeItem(result);
        } else {
            ReadCharOrRange(c, result);
        }
    }

    void ReadIntersection(CharSet& result) {
        cur_.Next();  // the second "&"
        if (!cur_.PeekIs('[')) {
            cur_.Report();
            cur_.SkipToEnd();
            return;
        }
        cur_.Next();
        result = CharSet::Intersection(result, ParseBracketClass());
    }

    void ReadEscapeItem(CharSet& result) {
        const Escape e = ParseEscape();
        if (e.kind == Escape::kQuoteStart) {
            cur_.Report();
            cur_.SkipToEnd();
        } else if (e.kind == Escape::kSet) {
            result = CharSet::Union(result, e.negated ? Complement(e.set) : e.set);
        } else {
            ReadCharOrRange(e.ch, result);
        }
    }

    void ReadCharOrRange(Char lo, CharSet& result) {
        if (cur_.PeekIs('-')) {
            ReadRange(lo, result);
        } else {
            result.Add(F::Value(lo));
        }
    }

    // `position` on the "-" after the lower bound.
    void ReadRange(Char lo, CharSet& result) {
        cur_.Next();
        if (cur_.AtEnd()) {
            cur_.Report();
            return;
        }
        Char hi = cur_.Next();
        if (hi == Char('\\')) {
            const Escape e = ParseEscape();
            if (e.kind != Escape::kChar) {
                cur_.Report();
                if (e.kind == Escape::kQuoteStart) cur_.SkipToEnd();
                return;
            }
            hi = e.ch;
        } else if (hi == Char('[') || hi == Char(']') || hi == Char('-') || hi == Char('&')) {
            cur_.Report();
            cur_.SkipToEnd();
            return;
        }
        AddRange(lo, hi, result);
    }

    // A reversed range ("z-a") is a syntax error in both engines: it is almost
    // certainly a mistake, and in the wide engine it would be unbounded.
    void AddRange(Char lo, Char hi, CharSet& result) {
        if (F::Value(lo) > F::Value(hi)) {
            cur_.Report();
            return;
        }
        result.AddRange(F::Value(lo), F::Value(hi));
    }

    ParseCursor<F>& cur_;
};

}  // namespace fcfw::regex
