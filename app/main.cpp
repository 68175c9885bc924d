// The process entry point: one firmware component (QLogic for fcfw, see
// vendors/selected_component.h) reads the command line and
// runs; its result is the exit status.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>

#include "component/flash/flash_step.h"
#include "component/root_check.h"
#include "console/console_notice.h"
#include "fcfw/build_info.h"
#include "history/history_recorder.h"
#include "paths/host_paths.h"
#include "vendors/selected_component.h"

namespace {

// The component for --help and --version: its log makes no folder or file
// and writes nothing.
class AnsweringComponent : public SelectedComponent {
public:
    AnsweringComponent() : SelectedComponent(ComponentLog::Detached{}) {}
};

// The command line decides: an answer, a usage error, or the run.
int Parse(CBaseCmp& component, int argc, char** argv) {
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
            fcfw::history::HistoryRecorder history(FCFW_PROGRAM_NAME, FCFW_VERSION, argc, argv);
            return component.Run();
        }
    }
}

int RunComponent(int argc, char** argv) {
    if (CBaseCmp::OnlyAnswers(argc, argv)) {
        AnsweringComponent component;
        return Parse(component, argc, argv);
    }
    // Building the component creates the log directory and file first.
    SelectedComponent component;
    return Parse(component, argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
    // Everything the run creates as root (the log's folder, the log, the
    // lock, the report) is writable by root alone, whatever umask the caller
    // left.
    umask(022);
    // Root runs shell tools by name: a caller's PATH must not choose them.
    (void)setenv("PATH", fcfw::paths::kSafePath, 1);
    fcfw::component::SurviveClosedConsole();
    fcfw::console::SetProgramName(argc > 0 ? argv[0] : nullptr);
    fcfw::console::WarnUnlessRoot(geteuid());
    return RunComponent(argc, argv);
}
