// The process entry point: one QLogic component reads the command line and
// runs; its result is the exit status.
#include <iostream>

#include "vendors/qlogic/qlogic_component.h"

namespace {

int RunComponent(int argc, char** argv) {
    // Building the component creates the log directory and file first.
    QLogicComp::CComponent component;
    switch (component.ParseCommandLine(argc, argv)) {
        case 0:
            std::cout << "ERROR! : Failed to parse command line" << std::endl;
            return 7;
        case 2:
            return 3;
        default:
            return component.Run();
    }
}

}  // namespace

int main(int argc, char** argv) { return RunComponent(argc, argv); }
