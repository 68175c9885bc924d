/*
 * Gives the paths of the three programs, fixed at build time by the FCFW_*_BINARY definitions.
 * RunFcfw runs one of them on a simulated host.
 */
#include "tests/support/programs.h"

namespace fcfw::test {

std::string QLogicBinary() { return FCFW_QLOGIC_BINARY; }

std::string BrocadeBinary() { return FCFW_BROCADE_BINARY; }

std::string EmulexBinary() { return FCFW_EMULEX_BINARY; }

// The command is the program followed by the words, and it runs with the host's default limit.
sim::CommandResult RunFcfw(sim::SimHost& host, const std::vector<std::string>& words, const std::string& program) {
    std::vector<std::string> command{program};
    command.insert(command.end(), words.begin(), words.end());
    return host.Run(command);
}

}  // namespace fcfw::test
