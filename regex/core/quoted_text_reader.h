// Reads quoted text: after "\Q", everything up to "\E" is literal.
#pragma once

#include "regex/core/parse_cursor.h"

namespace fcfw::regex {

// False, after a report, when no "\E" follows. A "\" inside takes the
// character after it as it is.
template <class F>
bool ReadQuotedText(ParseCursor<F>& cur, typename F::String& text) {
    for (;;) {
        if (cur.AtEnd()) {
            cur.Report();
            return false;
        }
        if (cur.PeekIs('\\') && cur.PeekIs('E', 1)) {
            cur.position += 2;
            return true;
        }
        if (cur.PeekIs('\\')) {
            cur.Next();
            if (cur.AtEnd()) continue;
        }
        text += cur.Next();
    }
}

}  // namespace fcfw::regex
