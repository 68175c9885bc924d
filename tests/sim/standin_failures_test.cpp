// Failure injection of the stand-in library: each "fail" point and each
// variant lacking a symbol, seen through the calls a caller makes.
#include <gtest/gtest.h>

#include <cstring>

#include "hba/fchba_types.h"
#include "sim/testsupport/standin_library.h"

namespace {

using fcfw::sim::StandinLibrary;

const char* const kAdapters = R"(
adapter qlogic-a
  NodeWWN 20:00:00:00:00:00:00:0a
  port
    PortWWN 21:00:00:00:00:00:00:0a
  port
    PortWWN 21:00:00:00:00:00:00:0b
adapter qlogic-b
  NodeWWN 20:00:00:00:00:00:00:0b
  port
library /usr/lib/libqlsdm.so
  serves qlogic-a qlogic-b
)";

}  // namespace
