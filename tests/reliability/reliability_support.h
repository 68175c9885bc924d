// Support for the reliability tests on simulated hosts: a small QLogic host
// whose parts a test can vary, an Emulex one, and a snapshot of the package
// that every run must leave untouched whatever went wrong.
#pragma once

#include <string>
#include <vector>

#include "sim/testsupport/sim_host.h"
#include "tests/support/library_trace.h"
#include "tests/support/programs.h"
#include "tests/support/run_texts.h"

namespace fcfw::test {

// One QLogic adapter with boot code 2.02 against the package's 3.28; the
// engine exits 0 after printing kEngineOutput. `library_lines` are added to
// the block of the serving library /usr/lib/libqlsdm.so; `engine` replaces
// the engine line ("" for a package without engine).
extern const char kEngineOutput[];
std::string QLogicHost(const std::string& library_lines = "",
                       const std::string& engine = "engine qvqlafwupdate exit 0 stdout \"flashing\\n\"\n");

// The same adapter served by a generic FC-HBA library, so that its PCI
// identity comes from loading the vendor library /usr/lib/libqlsdm.so
// directly; `vendor_lines` are added to that library's block.
std::string QLogicDirectHost(const std::string& vendor_lines = "");

// The Emulex package of one adapter with `kit` as the kit part of the host
// ("" for a package without kit).
std::string EmulexHost(const std::string& kit);

// A listing of the package directory with a checksum per file, leaving out
// the Emulex kit a run unpacks and the files named in `except`.
std::string PackageSnapshot(fcfw::sim::SimHost& host, const std::vector<std::string>& except = {});

}  // namespace fcfw::test
