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
// A search pays only for the positions it visits: the tables cover the
// positions from the search's origin as far as they have been visited, only
// that part is cleared for the next search, and nothing is allocated until a
// repetition is entered a second time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fcfw::regex {

class RepeatMemo {
 public:
  // One slot per memoised repetition of the pattern.
  void SetSlots(int count) { slot_count_ = count; }

  // Forgets everything; called at the start of every search, which begins
  // at `origin` and never looks below it.
  void Reset(int origin, std::size_t input_size);

  // Counts a visit of the slot's repetition; true from the second visit of a
  // search on, when remembering starts to pay.
  bool Visit(int slot);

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
  // All zero: nothing known. Tables hold zeros beyond what a search touched.
  struct Entry {
    int run_end = 0;  // where the run from here ends, plus one
    // 0 while the position is untried or successful; else how far below it
    // the next position to look at lies (path-compressed).
    int drop = 0;
  };
  struct Table {
    std::vector<Entry> entries;  // from the origin on
    std::size_t touched = 0;     // entries from here on are all zero
  };

  // The entry of a position at or above the origin.
  Entry& At(int slot, int pos) {
    Table& table = tables_[static_cast<std::size_t>(slot)];
    const std::size_t k = static_cast<std::size_t>(pos - origin_);
    if (k >= table.touched) Touch(table, k);
    return table.entries[k];
  }
  int Lower(int slot, int pos) { return pos < origin_ ? pos : pos - At(slot, pos).drop; }
  void Touch(Table& table, std::size_t k) const;

  std::vector<Table> tables_;  // per slot; made at the first second visit
  std::uint64_t seen_ = 0;     // slots (below 64) visited once in this search
  int origin_ = 0;
  int size_ = 0;
  int slot_count_ = 0;
};

}  // namespace fcfw::regex
