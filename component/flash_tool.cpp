#include "component/flash_tool.h"

#include <sys/wait.h>

#include <cstdlib>

#include "component/component_log.h"
#include "component/engine_check.h"

const char kFlashLogRedirections[] =
    "1>> /var/vbx/Component.log 2>> /var/vbx/Component.log 3>> /var/vbx/Component.log";

namespace {

int SystemRunner(const char* command) { return std::system(command); }

ShellRunner g_runner = SystemRunner;

int RunShell(const std::string& command) { return g_runner(command.c_str()); }

}  // namespace

int ExitCodeFromStatus(int status) {
    if (status == -1) return 127;
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

ShellRunner SetShellRunner(ShellRunner runner) {
    const ShellRunner previous = g_runner;
    g_runner = runner != nullptr ? runner : SystemRunner;
    return previous;
}

void RunShellCommand(const std::string& command) { RunShell(command); }

int RunFlashEngine(ComponentLog& log, const std::string& shown, const std::string& command,
                   const std::string& engine) {
    log << "Executing flash engine: " << shown << "\n";
    // Root runs the engine a moment later: nobody else may be able to replace
    // it in between, so it is made executable without group or world write.
    if (!engine.empty()) RunShellCommand("chmod 755 " + engine);
    if (!engine.empty()) fcfw::console::ReportUnusableEngine(engine);
    const int exit_code = ExitCodeFromStatus(RunShell(command));
    log << "Flash Engine exit code: " << exit_code << "\n";
    return exit_code;
}
