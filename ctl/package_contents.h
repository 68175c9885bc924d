// What a firmware package holds, as far as fcfwctl needs to know: which
// vendor programs it is a package for, and its Emulex kits.
#pragma once

#include <string>
#include <vector>

namespace fcfw::ctl {

enum class Vendor { kQLogic, kBrocade, kEmulex };

struct VendorProgram {
    Vendor vendor;
    const char* vendor_name;  // "qlogic", "brocade", "emulex"
    const char* program;      // the component's program: "fcfw", "fcfw-brocade", "fcfw-emulex"
    const char* engine;       // the flash engine's file name; null for the Emulex kit
};

// The three programs, in the order fcfwctl reports them.
const std::vector<VendorProgram>& VendorPrograms();
const VendorProgram& ProgramOf(Vendor vendor);

// The vendor programs whose package this is: those whose program, engine or
// (Emulex) kit the package holds, in the order of VendorPrograms().
std::vector<VendorProgram> PackageVendors(const std::string& package);

// The names of the package's files matching elxflashStandalone*.zip, sorted.
std::vector<std::string> EmulexKits(const std::string& package);

// The package folder as an absolute path without symlinks, or false with the
// reason when it is not a readable folder.
bool ResolvePackage(const std::string& given, std::string* absolute, std::string* error);

}  // namespace fcfw::ctl
