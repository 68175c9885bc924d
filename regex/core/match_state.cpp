#include "regex/core/match_state.h"

namespace fcfw::regex {

MatchState::MatchState(int group_count, int noncapture_count)
    : group_count_(group_count),
      noncapture_count_(noncapture_count),
      width_(group_count + noncapture_count),
      slots_(static_cast<std::size_t>(5) * static_cast<std::size_t>(width_), -1) {
  for (int g = 0; g < group_count_; ++g) {
    Start(g) = 0;
    End(g) = 0;
  }
}

void MatchState::ClearGroups() {
  search_origin = 0;
  for (int g = 0; g < group_count_; ++g) {
    Start(g) = -1;
    End(g) = -1;
    LoopCount(g) = -1;
  }
  for (int g = 1; g <= noncapture_count_; ++g) LoopCount(-g) = -1;
}

}  // namespace fcfw::regex
