// Bounded work per search. A backtracking walk can take time exponential in
// the input for some patterns; every search therefore gets a budget of node
// steps, and one that spends it ends with a one-line diagnostic and "no
// match" instead of running on for minutes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fcfw::regex {

// A fixed allowance plus an amount per input character, so that long inputs
// that need many steps per character for honest reasons still get through.
// Fuzz builds lower the allowance (FCFW_REGEX_BASE_STEP_BUDGET), so that an
// input that spends it costs milliseconds rather than seconds.
#ifndef FCFW_REGEX_BASE_STEP_BUDGET
#define FCFW_REGEX_BASE_STEP_BUDGET 10'000'000
#endif
constexpr std::uint64_t kBaseStepBudget = FCFW_REGEX_BASE_STEP_BUDGET;
constexpr std::uint64_t kStepBudgetPerChar = 1'000;

constexpr std::uint64_t StepBudgetFor(std::size_t length) {
    return kBaseStepBudget + kStepBudgetPerChar * (static_cast<std::uint64_t>(length) + 1);
}

// The one-line diagnostic for a search that spent its budget.
void ReportStepBudgetSpent(std::uint64_t steps, std::size_t length);

}  // namespace fcfw::regex
