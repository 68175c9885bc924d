// An Emulex package for one adapter, for host descriptions: its reference
// file and images, and a stand-in kit.
#pragma once

#include <string>

namespace fcfw::test {

// The kit's query line for the one adapter (identity 10DF.F100.10DF.F100,
// firmware 2.01A12 and boot code 5.02A1, both older than the package's).
extern const char kEmulexAdapterLine[];

// reference.xml and the boot and firmware images.
std::string EmulexPackage();

// The kit, printing `query` for "/q"; `fields` are added to its block.
std::string EmulexKit(const std::string& query, const std::string& fields);

}  // namespace fcfw::test
