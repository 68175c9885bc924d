// Checks over the stand-in libraries' trace of a simulated host.
#pragma once

#include <gtest/gtest.h>

#include "sim/testsupport/sim_host.h"

namespace fcfw::test {

// Every library that was loaded was unloaded as often, with no adapter handle
// left open at its unload.
testing::AssertionResult EveryLoadUnloaded(const sim::SimHost& host);

}  // namespace fcfw::test
