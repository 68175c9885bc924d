// The Emulex flash kit stand-in: elxflashStandalone<version>.zip in the
// package, holding lx/elxflash.sh and the kit's boot/ and firmware/ folders.
#pragma once

#include <string>

#include "sim/host/host_description.h"
#include "sim/runner/host_plan.h"

namespace fcfw::sim {

// The kit script: records its start like the other engines, prints the
// query lines for "/q" and exits with the code configured for each mode.
std::string KitScript(const KitSpec& kit, const std::string& records);

bool BuildEmulexKit(const KitSpec& kit, const HostPlan& plan, std::string& why);

}  // namespace fcfw::sim
