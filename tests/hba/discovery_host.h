// Support for the discovery tests on simulated hosts: the probe's view of the
// registry and the inventory, and checks over the stand-in libraries' trace.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "sim/testsupport/sim_host.h"
#include "tests/support/library_trace.h"
#include "tests/support/programs.h"

namespace fcfw::test {

// A package reference file naming no device of the test hosts, so that a run
// reaches discovery and ends there. (The QLogic component also matches an
// identity contained in a reference device_id: adapters without a PCI ID have
// "0000.0000", which the device_id must not contain.)
extern const char* const kPackage;

struct LibraryRow {
    std::string name, path, status;
};

struct AdapterRow {
    std::string name;
    int library = -1;
    std::string handle;  // the combined handle of an open, "0x..."
};

struct RegistryView {
    std::map<int, LibraryRow> libraries;  // by row
    std::vector<AdapterRow> adapters;
    std::map<std::string, std::string> checks;  // the probe's handle checks by name
};

using Record = std::map<std::string, std::string>;  // DiscoveredAdapter field -> text

// Both expect no library to stay loaded where it should not.
RegistryView ProbeRegistry(fcfw::sim::SimHost& host);
std::vector<Record> ProbeInventory(fcfw::sim::SimHost& host);

int CountCalls(const std::vector<std::string>& calls, const std::string& call);
int CountLines(const std::string& text, const std::string& line);

}  // namespace fcfw::test
