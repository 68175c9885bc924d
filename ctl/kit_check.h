// The Emulex part of a package: exactly one kit, the kit's script and image
// folders, and the package's own boot/ and firmware/ folders the component
// copies into it.
#pragma once

#include <string>
#include <vector>

#include "ctl/finding.h"

namespace fcfw::ctl {

Findings CheckEmulexKit(const std::string& package);

// What the kit misses, for the archive's entry names ("top/lx/elxflash.sh").
std::vector<std::string> MissingKitParts(const std::vector<std::string>& entries);

}  // namespace fcfw::ctl
