// What the greedy repetitions of a single character learn during one search,
// so that no position is explored twice from the same repetition.
//
// A pattern such as "a(.+),.*b=(\w+),.*c=(.+),.*d" backtracks over every way
// of splitting a long text between its repetitions: on a text that does not
// match, that is exponential in the number of repetitions. Whether the rest of
// the pattern matches from a position depends on nothing but that position
// when the pattern has no back-references, group loops, look-aheads, "\G" and
// no repeated sub-chains (the compiler checks this, see MemoSafe); for such
// patterns each repetition remembers where the rest failed and how far its
// character runs, and a search costs a bounded number of steps per position
// and repetition. The answers and the captured groups are the same as without
// the memo: only walks that are known to fail are skipped, and a failed walk
// leaves no captures behind in such patterns.
#pragma once

#include <cstddef>
#include <vector>

namespace fcfw::regex {

class RepeatMemo {
 public:
  // One slot per memoised repetition of the pattern.
  void SetSlots(int count) { slots_.assign(static_cast<std::size_t>(count), Slot{}); }

  // Forgets everything; called at the start of every search.
  void Reset(std::size_t input_size);

  // Counts a visit of the slot's repetition; true from the second visit of a
  // search on, when remembering starts to pay (the tables are then sized).
  bool Visit(int slot);

  // The first position at or after `index` where the repeated character does
  // not match; `matches(i)` tests one position.
  template <class Matches>
  int RunEnd(int slot, int index, Matches matches) {
    std::vector<int>& run = slots_[static_cast<std::size_t>(slot)].run_end;
    int i = index;
    while (i < size_ && run[static_cast<std::size_t>(i)] < 0 && matches(i)) ++i;
    const int known = run[static_cast<std::size_t>(i)];
    const int end = known >= 0 ? known : i;
    for (int k = index; k <= i; ++k) run[static_cast<std::size_t>(k)] = end;
    return end;
  }

  // The largest position at or below `at` from which the rest of the pattern
  // has not failed yet, or -1.
  int LastUntried(int slot, int at);
  void MarkFailed(int slot, int at);

 private:
  struct Slot {
    int visits = 0;
    std::vector<int> run_end;  // per position: where the run ends, -1 unknown
    // Per position: the position itself while untried or successful, else a
    // lower position to look at next (path-compressed, -1 for none).
    std::vector<int> lower;
  };

  std::vector<Slot> slots_;
  int size_ = 0;
};

}  // namespace fcfw::regex
