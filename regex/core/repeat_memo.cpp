#include "regex/core/repeat_memo.h"

#include <algorithm>

namespace fcfw::regex {

void RepeatMemo::Reset(int origin, std::size_t input_size) {
  if (++search_ == 0) {  // the stamps wrapped around: forget them for real
    for (Table& table : tables_) {
      for (Entry& e : table) e.search = 0;
    }
    search_ = 1;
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

// At least doubles, so that a search that walks far costs amortised constant
// time per position; never beyond the end of the text.
void RepeatMemo::Grow(Table& table, std::size_t k) const {
  const std::size_t most = static_cast<std::size_t>(size_ - origin_) + 1;
  const std::size_t wanted = std::max({k + 1, 2 * table.size(), std::size_t{64}});
  table.resize(std::min(wanted, std::max(most, k + 1)));
}

int RepeatMemo::LastUntried(int slot, int at) {
  int found = at;
  while (found >= origin_ && At(slot, found).lower != found) found = At(slot, found).lower;
  while (at > found) {
    Entry& e = At(slot, at);
    const int next = e.lower;
    e.lower = found;
    at = next;
  }
  return found;
}

}  // namespace fcfw::regex
