/*
 * Lays the five slot arrays out as one block of 5 × (groups + non-capturing groups) ints, inside
 * the state when that fits 45 slots (nine groups, none non-capturing), otherwise on the heap;
 * every slot starts at -1.
 */
#include "regex/core/match_state.h"

#include <algorithm>

namespace fcfw::regex {

MatchState::MatchState(int group_count, int noncapture_count)
    : group_count_(group_count), noncapture_count_(noncapture_count), width_(group_count + noncapture_count) {
    const std::size_t n = static_cast<std::size_t>(5) * static_cast<std::size_t>(width_);
    if (n <= kInlineSlots) {
        slots_ = inline_slots_;
    } else {
        heap_slots_.reset(new int[n]);
        slots_ = heap_slots_.get();
    }
    std::fill(slots_, slots_ + n, -1);
    for (int g = 0; g < group_count_; ++g) {
        Start(g) = 0;
        End(g) = 0;
    }
}

}  // namespace fcfw::regex
