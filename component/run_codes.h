// The codes a run produces: the process exit statuses the component gives
// itself, the outcome of reading the command line and the action an install
// would take. Unscoped, with today's values, so that they stand wherever the
// integer did (a flash step may return any engine-derived status).
#pragma once

namespace fcfw {

enum ExitStatus : int {
    kExitAnswered = 0,     // --help or --version answered; nothing ran
    kExitFlashed = 1,      // the flash engine succeeded
    kExitNothingDone = 3,  // usage shown, discovery written, or nothing to flash
    kExitFailed = 7,       // bad command line, reference file or engine failure, no adapter
};

enum ParseResult : int {
    kParseFailed = 0,  // the usage text was printed; the run stops with kExitFailed
    kParseRun = 1,
    kParseUsage = 2,    // the usage text was asked for and printed
    kParseHelp = 3,     // --help: the usage text was printed; no failure
    kParseVersion = 4,  // --version: the caller prints the version
};

// In order of precedence when several items of a run need different actions.
enum RequiredAction : int {
    kActionNone = 0,
    kActionUpgrade = 1,
    kActionRewrite = 2,
    kActionDowngrade = 4,
};

}  // namespace fcfw
