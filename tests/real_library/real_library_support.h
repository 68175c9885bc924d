// Support for the tests against the real FC-HBA library libhbalinux: the
// fixture that insists on the library, and readers of what the record dump
// and the inventory probe print, keyed by node WWN (the library lists its
// adapters in sysfs directory order, which no test may rely on).
#pragma once

#include <map>
#include <string>

#include "sim/testsupport/sim_host.h"

namespace fcfw::test {

// Field name -> value of one adapter. For the record dump, port fields are
// "port0.PortWWN" and so on, "name" is the adapter name.
using Fields = std::map<std::string, std::string>;
using ByWwn = std::map<std::string, Fields>;

// What tests/real_library/hba_records printed.
ByWwn RecordsByWwn(const std::string& dump);
// What "hba_probe inventory" printed.
ByWwn InventoryByWwn(const std::string& probe_output);

// The libhbalinux the host will load: the build's own for a 32-bit build
// (unpacked into the simulator's sysroot), the installed one otherwise.
std::string RealLibraryFile();

// A simulated-host fixture that also needs the real library: without it the
// test is skipped, or failed where namespaces are required (scripts/test).
class RealLibraryTest : public fcfw::sim::SimHostTest {
protected:
    void SetUp() override;
};

// The text with the first "from" replaced by "to" (failing the test when
// "from" is absent).
std::string ReplaceOnce(std::string text, const std::string& from, const std::string& to);

}  // namespace fcfw::test
