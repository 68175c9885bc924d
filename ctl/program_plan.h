// What one vendor program of a package would do on this host: its discovery
// and evaluation, run by the component's own code and stopped before the
// flash.
#pragma once

#include <string>
#include <vector>

#include "component/discovery_info.h"
#include "ctl/adapter_listing.h"
#include "ctl/package_contents.h"

namespace fcfw::ctl {

struct ProgramPlan {
    VendorProgram program{};
    // The exit status "PROGRAM /d" would end with: 3 when it writes its
    // report, 7 when discovery failed (no adapter at all).
    int discovery_status = 3;
    DiscoveryInfo report;             // what that report would hold
    bool would_flash = false;         // an install run without /f
    bool would_flash_forced = false;  // with /f
    std::string engine_command;       // as the install run logs it
    std::string engine_command_forced;
    // The adapters the program's discovery saw, in its inventory order; for
    // the Emulex kit, which scans nothing, the host's adapters.
    std::vector<AdapterView> adapters;
};

// False with the reason when the package's reference file cannot be read or
// no scratch folder can be made.
bool PlanProgram(const VendorProgram& program, const std::string& package, ProgramPlan* plan, std::string* error);

}  // namespace fcfw::ctl
