// What fcfwctl says about a package's signature: whether it was verified,
// by whom, which files, or why it is not trusted.
#pragma once

#include <string>

#include "ctl/json_output.h"
#include "trust/package_trust.h"

namespace fcfw::ctl {

// The package's verdict against the keyrings the programs use.
fcfw::trust::PackageTrust PackageSignature(const std::string& package);

// "signature": state ("not-verified", "verified", "refused"), fingerprint,
// user_id, files, and the refused file and reason.
Json SignatureJson(const fcfw::trust::PackageTrust& trust);

// One line per fact, each starting with "PACKAGE: signature: ".
std::string SignatureText(const std::string& package, const fcfw::trust::PackageTrust& trust);

// The one line the console gets when a refusal stops a command.
std::string RefusalText(const fcfw::trust::PackageTrust& trust);

}  // namespace fcfw::ctl
