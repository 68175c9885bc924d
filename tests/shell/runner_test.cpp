// Every way to the shell goes through the runner in place, so a replaced
// runner sees every command and decides what each gives back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/command_output.h"
#include "shell/command_stream.h"
#include "shell/runner.h"
#include "tests/support/recording_shell.h"

namespace fcfw::shell {
namespace {

using test::RecordingShell;

TEST(ShellRunner, EveryWayToTheShellGoesThroughTheRunnerInPlace) {
    RecordingShell shell(test::ExitedWith(4));
    shell.Answer("query", "line 1\nline 2\n");
    EXPECT_EQ(shell::Run("chmod 755 ./engine"), 0);
    EXPECT_EQ(shell::Run("./engine /s"), test::ExitedWith(4));
    EXPECT_EQ(ReadCommandOutput("query all"), "line 1\nline 2\n");
    {
        CommandStream stream("query lines");
        std::string line;
        ASSERT_TRUE(stream.ReadLine(&line));
        EXPECT_EQ(line, "line 1\n");
        EXPECT_EQ(shell.OpenStreams(), 1);
    }
    EXPECT_EQ(shell.OpenStreams(), 0);
    EXPECT_EQ(shell.Commands(),
              (std::vector<std::string>{"chmod 755 ./engine", "./engine /s", "query all", "query lines"}));
}

TEST(ShellRunner, ACommandThatCannotStartReadsAsErrorOrNothing) {
    RecordingShell shell;
    shell.Refuse("query");
    EXPECT_EQ(ReadCommandOutput("query"), "ERROR");
    CommandStream stream("query");
    EXPECT_FALSE(stream.Started());
    std::string line;
    EXPECT_FALSE(stream.ReadLine(&line));
    EXPECT_EQ(stream.ReadAll(), "");
}

// A stream is ended by the runner that started it, even when another runner
// has been put in place meanwhile.
TEST(ShellRunner, StreamIsClosedByTheRunnerThatOpenedIt) {
    RecordingShell outer;
    auto stream = std::make_unique<CommandStream>("query");
    {
        RecordingShell inner;
        stream.reset();
        EXPECT_EQ(inner.OpenStreams(), 0);
        EXPECT_TRUE(inner.Commands().empty());
    }
    EXPECT_EQ(outer.OpenStreams(), 0);
}

TEST(ShellRunner, TheReplacedRunnerComesBackAndNullMeansTheSystems) {
    Runner* const before = &CurrentRunner();
    {
        RecordingShell shell;
        EXPECT_EQ(&CurrentRunner(), &shell);
    }
    EXPECT_EQ(&CurrentRunner(), before);
    Runner* const previous = SetRunner(nullptr);
    EXPECT_EQ(&CurrentRunner(), &SystemRunner());
    SetRunner(previous);
    EXPECT_EQ(shell::Run("exit 3"), test::ExitedWith(3));
}

}  // namespace
}  // namespace fcfw::shell
