#include "component/flash_tool.h"

#include <sys/wait.h>

#include "component/component_log.h"
#include "component/engine_check.h"
#include "component/package_trust.h"
#include "component/run_codes.h"
#include "paths/host_paths.h"
#include "shell/runner.h"

namespace fcfw::component {

std::string FlashLogRedirections() {
    const std::string log = fcfw::paths::kLog;
    return "1>> " + log + " 2>> " + log + " 3>> " + log;
}

int ExitCodeFromStatus(int status) {
    if (status == -1) return 127;
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

int RunFlashEngine(ComponentLog& log, const std::string& shown, const std::string& command, const std::string& engine) {
    // A verified package's engine is hashed again just before it starts, so
    // that one swapped since the run's verification never runs.
    if (!engine.empty() && !RecheckBeforeUse(log, engine)) return fcfw::kExitFailed;
    log << "Executing flash engine: " << shown << "\n";
    // Root runs the engine a moment later: nobody else may be able to replace
    // it in between, so it is made executable without group or world write.
    if (!engine.empty()) (void)fcfw::shell::Run("chmod 755 " + engine);
    if (!engine.empty()) fcfw::console::ReportUnusableEngine(engine);
    const int exit_code = ExitCodeFromStatus(fcfw::shell::Run(command));
    log << "Flash Engine exit code: " << exit_code << "\n";
    return exit_code;
}

}  // namespace fcfw::component
