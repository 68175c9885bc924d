// The process entry point: one firmware component (QLogic for fcfw, see
// vendors/selected_component.h) reads the command line and
// runs; its result is the exit status.
#include <unistd.h>

#include <iostream>

#include "component/console_notice.h"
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
        default: return component.Run();
    }
}

}  // namespace

int main(int argc, char** argv) {
    fcfw::console::SetProgramName(argc > 0 ? argv[0] : nullptr);
    fcfw::console::WarnUnlessRoot(geteuid());
    return RunComponent(argc, argv);
}
