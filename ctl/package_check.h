// fcfwctl check's findings for a whole package: its reference file, the
// flash engine of each vendor program it is a package for, the Emulex kit.
#pragma once

#include <string>

#include "ctl/finding.h"

namespace fcfw::ctl {

Findings CheckPackage(const std::string& package);

}  // namespace fcfw::ctl
