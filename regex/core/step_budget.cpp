/*
 * Prints the one-line notice, on standard error, for a search that spent its step budget.
 */
#include "regex/core/step_budget.h"

#include <cinttypes>
#include <cstdio>

namespace fcfw::regex {

void ReportStepBudgetSpent(std::uint64_t steps, std::size_t length) {
    std::fprintf(stderr, "regex: search over %zu characters gave up after %" PRIu64 " steps; treated as no match\n",
                 length, steps);
}

}  // namespace fcfw::regex
