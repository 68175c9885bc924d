// The process entry point: one firmware component (QLogic for fcfw, see
// vendors/selected_component.h) reads the command line and
// runs; its result is the exit status.
#include <iostream>

#include "vendors/selected_component.h"

namespace {

int RunComponent(int argc, char** argv) {
    // Building the component creates the log directory and file first.
    SelectedComponent component;
    switch (component.ParseCommandLine(argc, argv)) {
        case fcfw::kParseFailed:
            std::cout << "ERROR! : Failed to parse command line" << std::endl;
            return fcfw::kExitFailed;
        case fcfw::kParseUsage:
            return fcfw::kExitNothingDone;
        default:
            return component.Run();
    }
}

}  // namespace

int main(int argc, char** argv) { return RunComponent(argc, argv); }
