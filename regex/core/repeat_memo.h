// What the greedy repetitions of a single character learn during one search,
// so that no position is explored twice from the same repetition.
//
// A pattern such as "a(.+),.*b=(\w+),.*c=(.+),.*d" backtracks over every way
// of splitting a long text between its repetitions: on a text that does not
// match, that is exponential in the number of repetitions. Whether the rest of
// the pattern matches from a position depends on nothing but that position
// when the pattern has no back-references, group loops, look-aheads, "\G" and
// no repeated sub-chains (see memo_safety.h); for such patterns each
// repetition remembers where the rest failed and how far its character runs,
// and a search costs a bounded number of steps per position and repetition.
// The answers and the captured groups are the same as without the memo: only
// walks that are known to fail are skipped, and a failed walk leaves nothing
// behind in such patterns.
//
// A search pays only for the positions it visits: the table covers the
// positions from the search's origin as far as they have been visited, only
// that part is cleared for the next search, and nothing is allocated until a
// repetition has been entered many times in one search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace fcfw::regex {

class RepeatMemo {
public:
    // One slot per memoised repetition of the pattern.
    void SetSlots(int count) { slot_count_ = count; }

    // Forgets everything; called at the start of every search, which begins
    // at `origin` and never looks below it.
    void Reset(int origin, std::size_t input_size);

    // How many visits of a repetition in one search run without the table
    // (at most 255). A search that enters a repetition a few dozen times, from
    // starts far apart, is cheaper without it; the table is for searches that
    // come back to the same runs thousands of times. Tests set 1, so that
    // short texts exercise the table too.
    void SetPlainVisits(int visits) {
        plain_visits_ = static_cast<unsigned char>(visits < 0 ? 0 : visits > 255 ? 255 : visits);
    }

    // Counts a visit of the slot's repetition; true once the slot has had its
    // plain visits in this search, unless there is no memory for the table
    // (the repetition then runs without it, to the same answers).
    bool Visit(int slot) {
        if (slot < kCountedSlots) {
            unsigned char& visits = visits_[slot];
            if (visits < plain_visits_) {
                ++visits;
                return false;
            }
        }
        return stride_ >= Needed() || MakeRows();
    }

    // The first position at or after `index` where the repeated character does
    // not match; `matches(i)` tests one position.
    template <class Matches>
    int RunEnd(int slot, int index, Matches matches) {
        int i = index;
        while (i < size_ && At(slot, i).run_end == 0 && matches(i)) ++i;
        const int known = At(slot, i).run_end - 1;
        const int end = known >= 0 ? known : i;
        for (int k = index; k <= i; ++k) At(slot, k).run_end = end + 1;
        return end;
    }

    // The largest position at or below `at` from which the rest of the pattern
    // has not failed yet (positions below the origin count as untried), or -1.
    int LastUntried(int slot, int at);
    void MarkFailed(int slot, int at) { At(slot, at).drop = 1; }

private:
    // All zero: nothing known. The table holds zeros beyond what a search
    // touched. A plain pair of ints, so that zeroed memory is a table of them.
    struct Entry {
        int run_end;  // where the run from here ends, plus one
        // 0 while the position is untried or successful; else how far below it
        // the next position to look at lies (path-compressed).
        int drop;
    };
    struct Free {
        void operator()(Entry* p) const { std::free(p); }
    };

    // The entry of a position at or above the origin.
    Entry& At(int slot, int pos) {
        const std::size_t k = static_cast<std::size_t>(pos - origin_);
        if (k >= touched_) touched_ = k + 1;  // the entries in between are zero
        return entries_[static_cast<std::size_t>(slot) * stride_ + k];
    }
    int Lower(int slot, int pos) { return pos < origin_ ? pos : pos - At(slot, pos).drop; }
    // Rows for every position from the origin to the end of the text.
    std::size_t Needed() const { return static_cast<std::size_t>(size_ - origin_) + 1; }
    bool MakeRows();

    // One row of `stride_` positions per slot, from the origin on; zeroed by
    // the allocator, so that the system backs only the pages a search writes.
    std::unique_ptr<Entry[], Free> entries_;
    std::size_t stride_ = 0;
    std::size_t touched_ = 0;  // positions from here on hold zeros only
    static constexpr int kCountedSlots = 64;
    unsigned char plain_visits_ = 64;
    unsigned char visits_[kCountedSlots] = {};  // per slot, in this search
    int origin_ = 0;
    int size_ = 0;
    int slot_count_ = 0;
};

}  // namespace fcfw::regex
