// fcfwctl's exit statuses, one table for every subcommand (fcfwctl(8),
// EXIT STATUS). Automation branches on these, so a subcommand never makes up
// its own.
#pragma once

namespace fcfw::ctl {

constexpr int kExitSuccess = 0;      // done; the thing looked at is fit
constexpr int kExitNotFit = 1;       // looked at, and it is not fit (an error found, not compliant, degraded)
constexpr int kExitNothingToDo = 2;  // nothing to do (plan)
constexpr int kExitUsage = 64;       // the command line is wrong
constexpr int kExitFailure = 70;     // the command could not run to the end

}  // namespace fcfw::ctl
