// The packages the signing tests run the programs and fcfwctl on: the mixed
// host's package, signed or not, with a keyring installed or not, and one
// thing wrong at a time.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/package_signing.h"

namespace fcfw::test {

// Every file of the mixed host's package that one of the programs reads or
// runs.
inline const std::vector<std::string> kPackageFiles = {
    "reference.xml",    "qvqlafwupdate",         "bcu", "bfa_boot_fw", "elxflashStandalone11.2.156.27.zip",
    "boot/UB512A2.PRG", "firmware/US202A10.GRP",
};

struct ProgramUnderTest {
    const char* name;    // the program as it names itself on standard error
    const char* engine;  // the package file it runs (or unpacks and runs)
};

inline const std::vector<ProgramUnderTest> kPrograms = {
    {"fcfw", "qvqlafwupdate"},
    {"fcfw-brocade", "bcu"},
    {"fcfw-emulex", "elxflashStandalone11.2.156.27.zip"},
};

struct SigningCase {
    const char* name;
    // Makes the package on the built host; `engine` is the program's.
    std::function<void(sim::SimHost& host, const std::string& engine)> prepare;
    // Empty: the run goes on as it does without a keyring (verified, or not
    // verified at all). Otherwise what the console is told after
    // "PROGRAM: ", for `engine`.
    std::function<std::string(const std::string& engine)> refusal;
    bool keyring;  // a keyring is installed
};

std::vector<SigningCase> SigningCases();
// The cases discovery runs are also tried with: a refusal takes the same
// path whatever the fault, so one fault stands for them all.
std::vector<SigningCase> DiscoveryCases();

// Names for test failures, instead of the objects' bytes.
inline void PrintTo(const SigningCase& signing, std::ostream* out) { *out << signing.name; }
inline void PrintTo(const ProgramUnderTest& program, std::ostream* out) { *out << program.name; }

// Appends bytes to a package file (an altered file keeps its name).
void AlterFile(sim::SimHost& host, const std::string& name);

}  // namespace fcfw::test
