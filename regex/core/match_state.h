// The per-search state that nodes read and write: group bounds, group-loop
// counters, the search origin and the mode, plus the guard that stops a walk
// before it exhausts the stack. Kept apart from the matcher so that it is the
// same code for both character types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "regex/core/repeat_memo.h"

namespace fcfw::regex {

class MatchState {
 public:
  static constexpr int kWholeInput = 1;  // bit 0 of the mode

  // Sizes the five arrays (indexed from -noncapture_count to
  // group_count - 1); capturing groups start out as 0-0.
  MatchState(int group_count, int noncapture_count);

  int& Start(int g) { return slots_[Slot(0, g)]; }
  int& End(int g) { return slots_[Slot(1, g)]; }
  int& LoopCount(int g) { return slots_[Slot(2, g)]; }
  int& LoopStart(int g) { return slots_[Slot(3, g)]; }
  int& LoopMark(int g) { return slots_[Slot(4, g)]; }
  int Start(int g) const { return slots_[Slot(0, g)]; }
  int End(int g) const { return slots_[Slot(1, g)]; }

  int GroupCount() const { return group_count_; }
  int NoncaptureCount() const { return noncapture_count_; }
  int search_origin = 0;
  int mode = 0;
  RepeatMemo memo;  // reset at the start of every search

  // Sets the group bookkeeping back (used between search positions).
  void ClearGroups();

  // Stack guard: a walk stops (every node then fails) once the stack has
  // grown below `limit`; Aborted() tells the matcher that the result is not
  // an answer.
  void ArmStackGuard(std::uintptr_t limit) {
    stack_limit_ = limit;
    aborted_ = false;
  }
  bool OutOfStack() {
    if (reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) < stack_limit_) aborted_ = true;
    return aborted_;
  }
  bool Aborted() const { return aborted_; }

 private:
  std::size_t Slot(int array, int g) const {
    return static_cast<std::size_t>(array) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(g + noncapture_count_);
  }

  int group_count_;
  int noncapture_count_;
  int width_;
  std::vector<int> slots_;
  std::uintptr_t stack_limit_ = 0;
  bool aborted_ = false;
};

}  // namespace fcfw::regex
