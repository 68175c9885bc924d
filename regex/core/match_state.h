// The per-search state that nodes read and write: group bounds, group-loop
// counters, the search origin and the mode, plus what stops a walk: the
// guard against exhausting the stack and the step budget. Kept apart from
// the matcher so that it is the same code for both character types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "regex/core/repeat_memo.h"

namespace fcfw::regex {

class MatchState {
public:
    static constexpr int kWholeInput = 1;  // bit 0 of the mode

    // Why a walk was stopped before it could answer.
    enum class Stop { kNone, kStack, kBudget };

    // Sizes the five arrays (indexed from -noncapture_count to
    // group_count - 1); capturing groups start out as 0-0.
    MatchState(int group_count, int noncapture_count);
    MatchState(const MatchState&) = delete;
    MatchState& operator=(const MatchState&) = delete;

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
    void ClearGroups() {
        search_origin = 0;
        for (int g = 0; g < group_count_; ++g) {
            Start(g) = -1;
            End(g) = -1;
            LoopCount(g) = -1;
        }
        for (int g = 1; g <= noncapture_count_; ++g) LoopCount(-g) = -1;
    }

    // A walk stops (every node then fails) once the stack has grown below
    // `stack_limit` or after `step_budget` steps.
    void Arm(std::uintptr_t stack_limit, std::uint64_t step_budget) {
        stack_limit_ = stack_limit;
        budget_ = step_budget;
        steps_left_ = step_budget;
        stop_ = Stop::kNone;
    }
    // Asked before every step; cheap while the walk may go on.
    bool MustStop() {
        if (reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) < stack_limit_) return StopFor(Stop::kStack);
        if (--steps_left_ == 0) return StopFor(Stop::kBudget);
        return false;
    }
    Stop Stopped() const { return stop_; }
    std::uint64_t StepsTaken() const { return budget_ - steps_left_; }

private:
    // The first reason is kept; the limit then stops every further step.
    bool StopFor(Stop why) {
        if (stop_ == Stop::kNone) stop_ = why;
        stack_limit_ = UINTPTR_MAX;
        return true;
    }
    std::size_t Slot(int array, int g) const {
        return static_cast<std::size_t>(array) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(g + noncapture_count_);
    }

    // Patterns with up to nine groups keep their arrays in the state itself.
    static constexpr std::size_t kInlineSlots = 45;

    int group_count_;
    int noncapture_count_;
    int width_;
    int* slots_;
    std::unique_ptr<int[]> heap_slots_;
    int inline_slots_[kInlineSlots];
    std::uintptr_t stack_limit_ = 0;
    std::uint64_t budget_ = 0;
    std::uint64_t steps_left_ = 0;
    Stop stop_ = Stop::kNone;
};

}  // namespace fcfw::regex
