/*
 * Collects fcfwctl check's findings for a package. Reference-file findings come first. Then, for
 * each vendor program the package is detected as holding, come checks of the files that program
 * needs. A package holding no vendor program gets one warning, and only its reference file is
 * checked.
 */
#include "ctl/package_check.h"

#include <sys/stat.h>

#include "ctl/kit_check.h"
#include "ctl/package_contents.h"
#include "ctl/reference_check.h"

namespace fcfw::ctl {

namespace {

// `what` says in a few words why the file matters.
void CheckRegularFile(const std::string& package, const std::string& name, const std::string& what,
                      Findings* findings) {
    struct stat info;
    // stat follows symlinks, so a link to a regular file passes and a dangling link counts as
    // missing.
    if (stat((package + "/" + name).c_str(), &info) != 0) {
        findings->push_back(ErrorAt(name, 0, name + " is missing: " + what));
    } else if (!S_ISREG(info.st_mode)) {
        findings->push_back(ErrorAt(name, 0, name + " is not a regular file: " + what));
    }
}

void CheckVendor(const std::string& package, const VendorProgram& program, Findings* findings) {
    // QLogic and Brocade findings name their fixed engine file; Emulex findings come from the kit
    // check and are appended in its order.
    const std::string runs = std::string("the flash engine ") + program.program + " runs";
    switch (program.vendor) {
        case Vendor::kQLogic: CheckRegularFile(package, "qvqlafwupdate", runs, findings); break;
        case Vendor::kBrocade:
            CheckRegularFile(package, "bcu", runs, findings);
            CheckRegularFile(package, "bfa_boot_fw", "the boot image ./bcu is told to write", findings);
            break;
        case Vendor::kEmulex: {
            const Findings kit = CheckEmulexKit(package);
            findings->insert(findings->end(), kit.begin(), kit.end());
            break;
        }
    }
}

}  // namespace

Findings CheckPackage(const std::string& package) {
    Findings findings = CheckReferenceFile(package);
    const std::vector<VendorProgram> vendors = PackageVendors(package);
    if (vendors.empty()) {
        findings.push_back(WarningAt(".", 0,
                                     "no vendor program, flash engine or Emulex kit in the package: "
                                     "only the reference file was checked"));
    }
    for (const VendorProgram& program : vendors) CheckVendor(package, program, &findings);
    return findings;
}

}  // namespace fcfw::ctl
