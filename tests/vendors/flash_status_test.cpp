// How a flash tool's run ended, judged from what the system's shell really
// returns.
#include <gtest/gtest.h>

#include <csignal>

#include "component/flash/flash_tool.h"
#include "shell/runner.h"

using fcfw::component::ExitCodeFromStatus;

namespace {

TEST(ExitCodeFromStatus, ShellStatusesOfRealRuns) {
    struct Case {
        const char* command;
        int exit_code;
    };
    const Case cases[] = {
        {"exit 0", 0},
        {"exit 1", 1},
        {"exit 255", 255},
        {"./no-such-flash-engine-here 2>/dev/null", 127},
        // Killed by a signal: 128 + the signal, never 0.
        {"kill -s SEGV $$", 128 + SIGSEGV},
        {"kill -s KILL $$", 128 + SIGKILL},
        {"sh -c 'kill -s TERM $$'", 128 + SIGTERM},  // the inner shell dies, the outer reports it
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExitCodeFromStatus(fcfw::shell::SystemRunner().Run(c.command)), c.exit_code) << c.command;
}

TEST(ExitCodeFromStatus, NoShellAtAllIsAFailure) { EXPECT_EQ(ExitCodeFromStatus(-1), 127); }

}  // namespace
