// The programs this build made, for the end-to-end tests, and one run of a
// program on a simulated host.
#pragma once

#include <string>
#include <vector>

#include "sim/testsupport/sim_host.h"

namespace fcfw::test {

// The simulator's names, as every end-to-end test uses them.
using sim::CommandResult;
using sim::SimHost;
using sim::SimHostTest;

std::string QLogicBinary();   // fcfw
std::string BrocadeBinary();  // fcfw-brocade
std::string EmulexBinary();   // fcfw-emulex

// `program` with the given words, on the host.
sim::CommandResult RunFcfw(sim::SimHost& host, const std::vector<std::string>& words = {},
                           const std::string& program = QLogicBinary());

}  // namespace fcfw::test
