// The process entry point: one firmware component (QLogic for fcfw, see
// vendors/selected_component.h) reads the command line and
// runs; its result is the exit status.
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>

#include "component/console_notice.h"
#include "component/flash_step.h"
#include "component/history/history_recorder.h"
#include "component/root_check.h"
#include "fcfw/build_info.h"
#include "vendors/selected_component.h"

namespace {

int RunComponent(int argc, char** argv) {
    // Building the component creates the log directory and file first.
    SelectedComponent component;
    switch (component.ParseCommandLine(argc, argv)) {
        case fcfw::kParseFailed:
            std::cout << "ERROR! : Failed to parse command line" << std::endl;
            return fcfw::kExitFailed;
        case fcfw::kParseUsage: return fcfw::kExitNothingDone;
        case fcfw::kParseHelp: return fcfw::kExitAnswered;
        case fcfw::kParseVersion:
            std::cout << FCFW_PROGRAM_NAME " " FCFW_VERSION << std::endl;
            return fcfw::kExitAnswered;
        default: {
            // Only runs that discover or install keep a history entry.
            fcfw::component::history::HistoryRecorder history(FCFW_PROGRAM_NAME, FCFW_VERSION, argc, argv);
            return component.Run();
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Everything the run creates as root (the log's folder, the log, the
    // lock, the report) is writable by root alone, whatever umask the caller
    // left.
    umask(022);
    fcfw::component::SurviveClosedConsole();
    fcfw::console::SetProgramName(argc > 0 ? argv[0] : nullptr);
    fcfw::console::WarnUnlessRoot(geteuid());
    return RunComponent(argc, argv);
}
