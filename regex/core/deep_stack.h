// Room on the stack for deep matches. Matching recurses about once per
// character, so a long input can need far more stack than the caller's
// thread has. A search first runs on the caller's stack within a fixed
// budget; when it runs out, it is run again on a thread of its own whose
// stack is sized for the input; if even that is not enough, the search is
// refused with a one-line diagnostic and reported as "no match".
#pragma once

#include <cstddef>
#include <cstdint>

namespace fcfw::regex {

// How much of the caller's stack a search may use.
constexpr std::size_t kCallerStackBudget = 128 * 1024;

// The lowest stack address a walk may reach when it may use `budget` bytes
// below the calling function's frame.
std::uintptr_t StackLimitBelowCaller(std::size_t budget);

// Runs `job(arg, budget)` on a new thread whose stack is sized for an input
// of `length` characters; `budget` is how many bytes of it the job may use.
// Returns false when no such thread could be started.
bool RunOnLargeStack(std::size_t length, void (*job)(void* arg, std::size_t budget), void* arg);

// The one-line diagnostic for a search that was refused.
void ReportSearchTooDeep(std::size_t length);

}  // namespace fcfw::regex
