/*
 * Checks ComponentLog: constructing it creates the log file at kLogPath, and each piece streamed
 * with << is echoed to standard output unless quiet and appended to the file. The tests run in the
 * ComponentTest fixture and read the file back through LogBytes. Failures are followed piece by
 * piece: each piece that cannot be written adds one kLogWriteError to standard output, and a link
 * put in the log's place is refused.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/component_fixture.h"
#include "tests/support/recording_shell.h"
#include "tests/support/run_texts.h"

namespace fcfw::test {
namespace {

using ComponentLogTest = ComponentTest;

TEST_F(ComponentLogTest, ConstructionCreatesTheLogAndAppendsChainWithoutAddingText) {
    ComponentLog log;
    EXPECT_EQ(log.Path(), kLogPath);
    EXPECT_TRUE(Exists(kLogPath));
    EXPECT_EQ(LogBytes(), "");

    testing::internal::CaptureStdout();
    // Numbers are formatted as text (-1 gives "-1") and an empty string adds nothing to either
    // output.
    log << "Loading references..."
        << "done.\n"
        << "Flash complete [" << -1 << "]\n"
        << std::string("");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Loading references...done.\nFlash complete [-1]\n");
    EXPECT_EQ(LogBytes(), "Loading references...done.\nFlash complete [-1]\n");
}

// Root creates the folder and the log without a shell, readable by all and
// writable by root alone, and never appends through a link put in the log's
// place.
TEST_F(ComponentLogTest, ConstructionMakesTheDirectoryAndFileSafely) {
    RecordingShell shell;
    std::remove(kLogPath);
    // With umask 0, any permissive mode used at creation would show; the check below needs exactly
    // 0644.
    const mode_t previous = umask(0);
    const ComponentLog log;
    umask(previous);
    // The recording shell proves that no command was run to create the folder or the file.
    EXPECT_TRUE(shell.Commands().empty());
    struct stat status;
    ASSERT_EQ(lstat(kLogPath, &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(status.st_mode & 07777, 0644u);  // whatever umask the caller left

    ASSERT_EQ(unlink(kLogPath), 0);
    WriteFile("elsewhere", "");
    ASSERT_EQ(symlink((std::filesystem::current_path() / "elsewhere").c_str(), kLogPath), 0);
    ComponentLog linked;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    linked << "x";
    // The echo comes first, then the error line: the write through the link fails, but the text
    // still reaches the console.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "x" + std::string(kLogWriteError));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Component.log: cannot write to the log: is a symbolic link"),
              std::string::npos);
    // The link's target stays empty, so nothing was appended through it.
    EXPECT_EQ(ReadFile("elsewhere"), "");
}

TEST_F(ComponentLogTest, QuietLogStillWritesTheFileAndNeverTruncates) {
    WriteFile(kLogPath, "earlier run\n");
    ComponentLog log;
    log.SetQuiet(true);
    testing::internal::CaptureStdout();
    log << "a" << 42 << "\n";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The earlier run's line is kept: the log is opened for appending, never truncated.
    EXPECT_EQ(LogBytes(), "earlier run\na42\n");
}

// One error line per piece, quiet or not, whether the open or the write fails.
TEST_F(ComponentLogTest, UnwritableLogReportsEachPieceOnce) {
    ComponentLog log;
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "quiet" : "echoing");
        log.SetQuiet(quiet);
        const std::string echo = quiet ? "" : "x";

        ASSERT_EQ(unlink(kLogPath), 0);
        ASSERT_EQ(mkdir(kLogPath, 0755), 0);  // open fails
        testing::internal::CaptureStdout();
        log << "x" << 1;
        // Each piece gives its echo (when not quiet) and then its own error line; "x" and 1 are
        // two pieces, so two errors.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), echo + kLogWriteError + (quiet ? "" : "1") + kLogWriteError);
        ASSERT_EQ(rmdir(kLogPath), 0);

        ASSERT_EQ(symlink("/dev/full", kLogPath), 0);  // open works, the write fails
        testing::internal::CaptureStdout();
        log << "x";
        EXPECT_EQ(testing::internal::GetCapturedStdout(), echo + kLogWriteError);
    }
}

}  // namespace
}  // namespace fcfw::test
