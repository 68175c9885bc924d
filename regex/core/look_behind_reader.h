// Reads the body of a look-behind: after "(?<=" or "(?<!", a literal text up
// to ")"; no class, group, quantifier or escape sequence has meaning there.
#pragma once

#include "regex/core/parse_cursor.h"

namespace fcfw::regex {

// Leaves `position` after the ")". False, after a report, when the text ends
// first. A "\" takes the next character as it is.
template <class F>
bool ReadLookBehind(ParseCursor<F>& cur, typename F::String& text) {
    using Char = typename F::Char;
    while (!cur.AtEnd() && !cur.PeekIs(')')) {
        Char c = cur.Next();
        if (c == Char('\\') && !cur.AtEnd()) {
            if (cur.position == cur.Length() - 1) {
                cur.Report();  // the escaped character is the pattern's last
                return false;
            }
            c = cur.Next();
        }
        text += c;
    }
    if (cur.AtEnd()) {
        cur.Report();
        return false;
    }
    cur.Next();
    return true;
}

}  // namespace fcfw::regex
