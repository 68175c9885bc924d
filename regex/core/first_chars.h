// The characters a walk from some node can begin with. Knowing them lets the
// search skip start positions and a repetition skip the positions it would
// give back, without calling the walk that would fail there.
//
// Skipping a walk is only equivalent to running it when the walk would fail
// at its first character and leave nothing behind. So the set is "known"
// only when every path from the node consumes a character before it can
// reach the end of the pattern or of a sub-chain, and passes, before that
// character, only nodes that undo what they changed when the path fails.
// Look-aheads and atomic groups keep captures after a failure and possessive
// group loops keep their marks, so the analysis gives up at them, as it does
// at back-references and case-folding nodes.
#pragma once

#include <cstdint>

#include "regex/core/byte_set.h"

namespace fcfw::regex {

struct FirstChars {
    ByteSet low;        // values 0-255
    bool high = false;  // some value above 255

    void Add(std::uint32_t v) {
        if (v < 256) {
            low.Set(v);
        } else {
            high = true;
        }
    }
    bool Admits(std::uint32_t v) const { return v < 256 ? low.Has(v) : high; }
};

// How many nodes one analysis may visit before it gives up (it also stops
// the analysis from going round a group loop whose body can be empty).
constexpr int kFirstCharsVisits = 64;

}  // namespace fcfw::regex
