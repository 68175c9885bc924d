// A stand-in for the shell: while it lives it is the program's runner, records
// every command instead of running it, and answers with what the test chose.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "shell/runner.h"

namespace fcfw::test {

class RecordingShell : public shell::Runner {
public:
    // Commands that are run get `status` (as system() gives it), except
    // "chmod" commands, which succeed; commands whose output is read print
    // nothing unless Answer says otherwise.
    explicit RecordingShell(int status = 0);
    ~RecordingShell() override;
    RecordingShell(const RecordingShell&) = delete;
    RecordingShell& operator=(const RecordingShell&) = delete;

    // A command read from that starts with `prefix` prints `output`; the
    // first matching answer counts.
    void Answer(const std::string& prefix, const std::string& output);
    // Commands read from that start with `prefix` cannot be started.
    void Refuse(const std::string& prefix);

    // Every command in order, whether run or read from.
    const std::vector<std::string>& Commands() const { return commands_; }
    // How many read streams are still open.
    int OpenStreams() const { return open_streams_; }

    int Run(const std::string& command) override;
    std::FILE* Open(const std::string& command) override;
    void Close(std::FILE* output) override;
    // Flash engines are recorded and answered like commands that are run.
    int RunEngine(const std::string& command, const shell::EngineStart& start) override;

private:
    shell::Runner* previous_;
    int status_;
    std::vector<std::pair<std::string, std::string>> answers_;
    std::vector<std::string> refused_;
    std::vector<std::string> commands_;
    int open_streams_ = 0;
};

// The status system() gives for a command that exited with `code`, or that
// was killed by `signal`.
int ExitedWith(int code);
int KilledBy(int signal);

}  // namespace fcfw::test
