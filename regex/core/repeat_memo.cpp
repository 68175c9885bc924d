#include "regex/core/repeat_memo.h"

#include <algorithm>

namespace fcfw::regex {

void RepeatMemo::Reset(int origin, std::size_t input_size) {
  for (Table& table : tables_) {
    std::fill_n(table.entries.begin(), table.touched, Entry{});
    table.touched = 0;
  }
  seen_ = 0;
  origin_ = origin;
  size_ = static_cast<int>(input_size);
}

bool RepeatMemo::Visit(int slot) {
  if (slot < 64) {
    const std::uint64_t bit = std::uint64_t{1} << slot;
    if ((seen_ & bit) == 0) {
      seen_ |= bit;
      return false;
    }
  }
  if (tables_.empty()) tables_.resize(static_cast<std::size_t>(slot_count_));
  return true;
}

// Room for every position up to the end of the text is reserved at once (the
// system backs only the pages that are written); entries are zeroed as the
// search reaches them, in steps that at least double.
void RepeatMemo::Touch(Table& table, std::size_t k) const {
  if (k >= table.entries.size()) {
    const std::size_t most = static_cast<std::size_t>(size_ - origin_) + 1;
    if (table.entries.capacity() < most) table.entries.reserve(std::max(most, k + 1));
    table.entries.resize(std::min(std::max({k + 1, 2 * table.entries.size(), std::size_t{64}}),
                                  std::max(most, k + 1)));
  }
  table.touched = k + 1;
}

int RepeatMemo::LastUntried(int slot, int at) {
  int found = at;
  while (found >= origin_ && Lower(slot, found) != found) found = Lower(slot, found);
  while (at > found) {
    Entry& e = At(slot, at);
    const int next = at - e.drop;
    e.drop = at - found;
    at = next;
  }
  return found;
}

}  // namespace fcfw::regex
