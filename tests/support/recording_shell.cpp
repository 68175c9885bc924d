/*
 * Replaces the program's runner for as long as it lives: the constructor installs it through
 * shell::SetRunner and keeps the runner it replaced, and the destructor puts that one back, so
 * instances must be destroyed in reverse order of creation. Every command is recorded. Run and
 * RunEngine answer with the fixed status, except that chmod gets 0. Open serves a refused,
 * answered or empty output from a temporary file that Close must receive back.
 */
#include "tests/support/recording_shell.h"

#include <sys/wait.h>

namespace fcfw::test {

namespace {

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

RecordingShell::RecordingShell(int status) : previous_(shell::SetRunner(this)), status_(status) {}

RecordingShell::~RecordingShell() { shell::SetRunner(previous_); }

void RecordingShell::Answer(const std::string& prefix, const std::string& output) {
    answers_.emplace_back(prefix, output);
}

void RecordingShell::Refuse(const std::string& prefix) { refused_.push_back(prefix); }

int RecordingShell::Run(const std::string& command) {
    commands_.push_back(command);
    return StartsWith(command, "chmod ") ? 0 : status_;
}

int RecordingShell::RunEngine(const std::string& command, const shell::EngineStart&) { return Run(command); }

std::FILE* RecordingShell::Open(const std::string& command) {
    commands_.push_back(command);
    // Refusals are checked before answers, so a refused prefix wins even when an answer also
    // matches; the command is recorded either way.
    for (const std::string& prefix : refused_)
        if (StartsWith(command, prefix)) return nullptr;
    std::string output;
    for (const auto& [prefix, text] : answers_) {
        if (StartsWith(command, prefix)) {
            output = text;
            break;
        }
    }
    std::FILE* stream = std::tmpfile();
    // When no temporary file can be made, the command looks refused and open_streams_ stays
    // unchanged, so OpenStreams counts only streams that exist.
    if (stream == nullptr) return nullptr;
    std::fwrite(output.data(), 1, output.size(), stream);
    std::rewind(stream);
    ++open_streams_;
    return stream;
}

void RecordingShell::Close(std::FILE* output) {
    --open_streams_;
    std::fclose(output);
}

// W_EXITCODE packs the code above the low eight bits as system() reports it, so ExitedWith(1) is
// 256 and ExitedWith(0) is 0, while KilledBy(SIGKILL) is 9.
int ExitedWith(int code) { return W_EXITCODE(code, 0); }

int KilledBy(int signal) { return W_EXITCODE(0, signal); }

}  // namespace fcfw::test
