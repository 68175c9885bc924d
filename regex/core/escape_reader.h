// Reads the atom that a backslash starts, outside bracket classes: an anchor,
// a back-reference, quoted text, a class escape or a single character. What
// it read is returned as a description; the compiler makes the node.
#pragma once

#include "regex/core/back_reference_reader.h"
#include "regex/core/class_parser.h"
#include "regex/core/parse_cursor.h"
#include "regex/core/quoted_text_reader.h"

namespace fcfw::regex {

template <class F>
struct EscapedAtom {
    enum Kind { kFailed, kAnchor, kReference, kQuote, kSet, kChar };
    Kind kind = kFailed;
    typename F::Char letter = 0;  // kAnchor: the letter after the backslash (A, b, B, G, z, Z)
    int group = 0;                // kReference
    typename F::String text;      // kQuote
    CharSet set;                  // kSet
    bool negated = false;         // kSet
    typename F::Char ch = 0;      // kChar (exact, also under CaseFold)
};

// `position` is just after the backslash; kFailed after a report.
template <class F>
EscapedAtom<F> ReadEscapedAtom(ParseCursor<F>& cur, ClassParserT<F>& classes, int groups_opened) {
    using Char = typename F::Char;
    using Escape = EscapeResult<F>;
    EscapedAtom<F> atom;
    if (cur.AtEnd()) {
        cur.Report();
        return atom;
    }
    const Char d = cur.Peek();
    if (d >= Char('1') && d <= Char('9')) {
        atom.kind = EscapedAtom<F>::kReference;
        atom.group = ReadBackReference(cur, groups_opened);
        return atom;
    }
    for (const char anchor : {'A', 'b', 'B', 'G', 'z', 'Z'}) {
        if (d == Char(anchor)) {
            cur.Next();
            atom.kind = EscapedAtom<F>::kAnchor;
            atom.letter = d;
            return atom;
        }
    }
    Escape e = classes.ParseEscape();
    if (e.kind == Escape::kQuoteStart) {
        if (ReadQuotedText(cur, atom.text)) atom.kind = EscapedAtom<F>::kQuote;
    } else if (e.kind == Escape::kSet) {
        atom.kind = EscapedAtom<F>::kSet;
        atom.set = e.set;
        atom.negated = e.negated;
    } else {
        atom.kind = EscapedAtom<F>::kChar;
        atom.ch = e.ch;
    }
    return atom;
}

}  // namespace fcfw::regex
