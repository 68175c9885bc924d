// Reads the group number of a back-reference ("\" then digits).
#pragma once

#include "regex/core/parse_cursor.h"

namespace fcfw::regex {

// `position` is on the first digit. The second digit is always taken, later
// ones only while the number is below the number of groups opened so far.
template <class F>
int ReadBackReference(ParseCursor<F>& cur, int groups_opened) {
    int value = 0;
    while (!cur.AtEnd() && IsDigitChar<F>(cur.Peek()) && (value <= 9 || value < groups_opened)) {
        value = value * 10 + (cur.Next() - typename F::Char('0'));
    }
    return value;
}

}  // namespace fcfw::regex
