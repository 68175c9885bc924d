#include "regex/core/repeat_memo.h"

#include <numeric>

namespace fcfw::regex {

void RepeatMemo::Reset(std::size_t input_size) {
  size_ = static_cast<int>(input_size);
  for (Slot& slot : slots_) slot = Slot{};
}

bool RepeatMemo::Visit(int slot) {
  Slot& s = slots_[static_cast<std::size_t>(slot)];
  if (s.visits < 2 && ++s.visits == 2) {
    const std::size_t positions = static_cast<std::size_t>(size_) + 1;
    s.run_end.assign(positions, -1);
    s.lower.resize(positions);
    std::iota(s.lower.begin(), s.lower.end(), 0);
  }
  return s.visits == 2;
}

int RepeatMemo::LastUntried(int slot, int at) {
  std::vector<int>& lower = slots_[static_cast<std::size_t>(slot)].lower;
  int found = at;
  while (found >= 0 && lower[static_cast<std::size_t>(found)] != found) found = lower[static_cast<std::size_t>(found)];
  while (at > found) {
    const int next = lower[static_cast<std::size_t>(at)];
    lower[static_cast<std::size_t>(at)] = found;
    at = next;
  }
  return found;
}

void RepeatMemo::MarkFailed(int slot, int at) { slots_[static_cast<std::size_t>(slot)].lower[static_cast<std::size_t>(at)] = at - 1; }

}  // namespace fcfw::regex
