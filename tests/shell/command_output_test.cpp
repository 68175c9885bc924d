// Commands run by the system's shell: their whole output, their lines, and
// words quoted for them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/command_output.h"
#include "shell/command_stream.h"
#include "shell/quote.h"

namespace fcfw::shell {
namespace {

TEST(ReadCommandOutput, ReturnsAllOutputAcrossPieces) {
    const std::string line(300, 'x');
    EXPECT_EQ(ReadCommandOutput("printf '%s\\n' " + line), line + "\n");
    EXPECT_EQ(ReadCommandOutput("true"), "");
    EXPECT_EQ(ReadCommandOutput("printf 'a\\nb\\n'; printf 'c' >&2"), "a\nb\n");
}

TEST(ReadCommandOutput, KeepsNulBytesAndIgnoresTheExitStatus) {
    EXPECT_EQ(ReadCommandOutput("printf 'a\\000b'; exit 3"), std::string("a\0b", 3));
    EXPECT_EQ(ReadCommandOutput("/nonexistent/command 2>/dev/null"), "");
}

TEST(CommandStream, ReadsLinesWithTheirNewlinesAndALastLineWithout) {
    CommandStream stream("printf 'one\\n\\n%s\\nlast' " + std::string(500, 'y'));
    ASSERT_TRUE(stream.Started());
    std::vector<std::string> lines;
    std::string line;
    while (stream.ReadLine(&line)) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"one\n", "\n", std::string(500, 'y') + "\n", "last"}));
}

// Each word reaches the command as it was, one word, never run.
TEST(ShellQuoted, EveryWordArrivesUnchanged) {
    const std::string words[] = {"", "plain", "two words", "it's", "'", "''", "$(echo x)", "`x`", "a\\b", "*", "-n"};
    for (const std::string& word : words) {
        EXPECT_EQ(ReadCommandOutput("printf '%s|' " + ShellQuoted(word)), word + "|") << word;
    }
    EXPECT_EQ(ShellQuoted("it's"), "'it'\\''s'");
}

}  // namespace
}  // namespace fcfw::shell
