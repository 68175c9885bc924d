// Support for the reliability tests on simulated hosts: the built programs,
// a small QLogic host whose parts a test can vary, and the checks every run
// must pass whatever went wrong (libraries unloaded, package untouched).
#pragma once

#include <string>
#include <vector>

#include "sim/testsupport/sim_host.h"

namespace reliability {

inline std::string QLogicBinary() { return FCFW_BINARY; }
inline std::string EmulexBinary() { return FCFW_EMULEX_BINARY; }

// The log's first lines of every run.
std::string RunHeader();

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

// One Emulex adapter reported by the kit; `kit` is the kit part of the host
// ("" for a package without kit).
extern const char kEmulexKit[];
std::string EmulexHost(const std::string& kit);

// A listing of the package directory with a checksum per file, leaving out
// the Emulex kit a run unpacks and the files named in `except`.
std::string PackageSnapshot(fcfw::sim::SimHost& host, const std::vector<std::string>& except = {});

// Every library loaded was unloaded as often, with no handle left open.
testing::AssertionResult EveryLoadUnloaded(const fcfw::sim::SimHost& host);

}  // namespace reliability
