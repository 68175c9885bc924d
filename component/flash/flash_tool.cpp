#include "component/flash/flash_tool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>

#include "component/component_log.h"
#include "component/flash/engine_check.h"
#include "component/flash/flash_inhibitor.h"
#include "component/flash/flash_progress.h"
#include "component/flash/flash_step.h"
#include "component/run_codes.h"
#include "component/trust_step.h"
#include "console/console_notice.h"
#include "files/unique_fd.h"
#include "history/history_recorder.h"
#include "paths/host_paths.h"
#include "shell/runner.h"

using fcfw::files::UniqueFd;

namespace fcfw::component {

namespace {

// The exit code a shell gives when it cannot set up a redirection: the
// engine's output has nowhere to go, so it is not started.
constexpr int kNoRedirection = 2;

// Why root must not run `engine`, or "" when it may. A missing engine is left
// to the shell, which reports it in the log as it always has.
std::string WhyNotSafe(const UniqueFd& file) {
    if (!file.Valid()) return errno == ELOOP ? "it is a symbolic link" : "";
    struct stat status, package;
    if (fstat(file.Get(), &status) != 0) return fcfw::console::ErrnoText(errno);
    if (!S_ISREG(status.st_mode)) return "it is not a regular file";
    if (status.st_uid != 0 && (stat(".", &package) != 0 || status.st_uid != package.st_uid))
        return "it is owned by user " + std::to_string(status.st_uid) + ", neither root nor the package's owner";
    return "";
}

int RunWithOutputToLog(ComponentLog& log, const std::string& command, const std::string& engine) {
    const FlashStep* step = FlashStep::Current();
    if (step != nullptr && !step->Locked()) return kNoRedirection;
    const UniqueFd output = log.OpenForAppending();
    if (!output.Valid()) return kNoRedirection;
    fcfw::console::FlashProgress progress(engine, log.Quiet());
    // Held while the engine runs; the engine inherits it like the lock, so
    // that the block outlives a run that is killed.
    const FlashInhibitor no_shutdown_meanwhile(fcfw::console::ProgramName());
    fcfw::shell::EngineStart start;
    start.output = output.Get();
    if (step != nullptr) start.inherited = step->Inherited();
    if (no_shutdown_meanwhile.Descriptor() >= 0) start.inherited.push_back(no_shutdown_meanwhile.Descriptor());
    if (progress.Enabled()) start.waiting = [&progress] { progress.Tick(); };
    history::HistoryRecorder* const history = history::HistoryRecorder::Current();
    if (history != nullptr) history->EngineStarting(command);
    const int status = fcfw::shell::RunEngine(command, start);
    if (history != nullptr) history->EngineEnded(status);
    return ExitCodeFromStatus(status);
}

}  // namespace

std::string FlashLogRedirections() {
    const std::string log = fcfw::paths::kLog;
    return "1>> " + log + " 2>> " + log + " 3>> " + log;
}

int ExitCodeFromStatus(int status) {
    if (status == -1) return 127;
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

std::optional<int> RunFlashEngine(ComponentLog& log, const std::string& shown, const std::string& command,
                                  const std::string& engine) {
    // A verified package's engine is hashed again just before it starts, so
    // that one swapped since the run's verification never runs.
    if (!engine.empty() && !RecheckBeforeUse(log, engine)) return std::nullopt;
    if (!engine.empty()) {
        const UniqueFd file(open(engine.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        const std::string why = WhyNotSafe(file);
        if (!why.empty()) {
            log << "ERROR! : Flash engine not run: " << engine << " is not safe to run.\n";
            fcfw::console::Say(fcfw::console::kEngineRefused, {engine, why});
            return std::nullopt;
        }
        log << "Executing flash engine: " << shown << "\n";
        // Root runs the engine a moment later: nobody else may be able to
        // replace it in between, so it is made executable without group or
        // world write, through the file just checked.
        if (file.Valid()) (void)fchmod(file.Get(), 0755);
        fcfw::console::ReportUnusableEngine(engine);
    } else {
        log << "Executing flash engine: " << shown << "\n";
    }
    const int exit_code = RunWithOutputToLog(log, command, engine.empty() ? command : engine);
    log << "Flash Engine exit code: " << exit_code << "\n";
    return exit_code;
}

}  // namespace fcfw::component
