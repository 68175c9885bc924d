// Reads a quantifier after an atom or a group: "*", "+", "?" or a count in
// braces, then a "?" (lazy) or "+" (possessive).
#pragma once

#include <algorithm>
#include <climits>

#include "regex/core/group_loop_nodes.h"
#include "regex/core/parse_cursor.h"
#include "regex/core/quantifier_nodes.h"

namespace fcfw::regex {

struct Repeat {
    int min = 0;
    int max = 0;
    int type = kGreedyLoop;  // kGreedyLoop, kReluctantLoop or kPossessiveLoop
};

namespace quantifier_detail {

// Counts too large for an int saturate at the largest int ("unbounded").
template <class F>
int Number(const ParseCursor<F>& cur, int from, int to) {
    long long value = 0;
    for (int k = from; k < to; ++k)
        value = std::min<long long>(value * 10 + (cur.At(k) - typename F::Char('0')), INT_MAX);
    return static_cast<int>(value);
}

// At "{": "{n}", "{n,}", "{,m}", "{n,m}" ("{}" is {0,0}). False without a
// report when the braces hold no count (they then name a pattern).
template <class F>
bool ReadBounds(ParseCursor<F>& cur, Repeat& rep) {
    const int s = cur.position + 1;
    const int i = cur.Find('}', s, cur.Length());
    if (i < 0) {
        cur.Report();
        return false;
    }
    int j = cur.Find(',', s, i);
    if (j < 0) j = i;
    for (int k = s; k < i; ++k) {
        if (k == j || IsDigitChar<F>(cur.At(k))) continue;
        if (j < i) cur.Report();
        return false;
    }
    if (j == s) {
        rep.min = 0;
        rep.max = i == j + 1 ? kUnbounded : Number(cur, j + 1, i);
    } else if (i == j + 1) {
        rep.min = Number(cur, s, j);
        rep.max = kUnbounded;
    } else if (j == i) {
        rep.min = rep.max = Number(cur, s, i);
    } else {
        rep.min = Number(cur, s, j);
        rep.max = Number(cur, j + 1, i);
    }
    cur.position = i + 1;
    return true;
}

}  // namespace quantifier_detail

// False, with `position` unmoved, when no quantifier follows.
template <class F>
bool ReadQuantifier(ParseCursor<F>& cur, Repeat& rep) {
    using Char = typename F::Char;
    if (cur.PeekIs('*') || cur.PeekIs('+') || cur.PeekIs('?')) {
        const Char q = cur.Next();
        rep.min = q == Char('+') ? 1 : 0;
        rep.max = q == Char('?') ? 1 : kUnbounded;
    } else if (!cur.PeekIs('{') || !quantifier_detail::ReadBounds(cur, rep)) {
        return false;
    }
    rep.type = kGreedyLoop;
    if (cur.PeekIs('?')) {
        cur.Next();
        rep.type = kReluctantLoop;
    } else if (cur.PeekIs('+')) {
        cur.Next();
        rep.type = kPossessiveLoop;
    }
    return true;
}

}  // namespace fcfw::regex
