#include "shell/runner.h"

#include <cstdlib>

namespace fcfw::shell {

namespace {

// Keeps the inherited RunEngine, so engines start through StartEngineAndWait.
class SystemShell : public Runner {
public:
    int Run(const std::string& command) override { return std::system(command.c_str()); }
    std::FILE* Open(const std::string& command) override { return popen(command.c_str(), "r"); }
    void Close(std::FILE* output) override { (void)pclose(output); }
};

// Holds the runner a test puts in place; it is only read through CurrentRunner.
Runner* g_runner = nullptr;  // null: the system's

}  // namespace

Runner& SystemRunner() {
    // Made on first use and kept for the rest of the program.
    static SystemShell runner;
    return runner;
}

Runner& CurrentRunner() { return g_runner != nullptr ? *g_runner : SystemRunner(); }

Runner* SetRunner(Runner* runner) {
    // Read through CurrentRunner, so that when no test runner was set the system runner is
    // returned, never null.
    Runner* const previous = &CurrentRunner();
    g_runner = runner;
    return previous;
}

int Run(const std::string& command) { return CurrentRunner().Run(command); }

int RunEngine(const std::string& command, const EngineStart& start) {
    return CurrentRunner().RunEngine(command, start);
}

}  // namespace fcfw::shell
