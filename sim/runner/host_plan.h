// Where a built host keeps its parts, and which real paths it hides.
#pragma once

#include <string>
#include <vector>

#include "sim/host/host_description.h"

namespace fcfw::sim {

struct HostPlan {
    std::string work;                 // the host's folder
    std::string root;                 // work/root: the host's own files by absolute path
    std::string package;              // work/package: the working directory of the command
    std::string trace;                // work/trace.log
    std::string records;              // work/engines.log
    std::vector<std::string> hidden;  // real paths the host does not show
    bool var_vbx_read_only = false;
    bool var_lib_fcfw_read_only = false;
    std::string dev_log;        // a real socket shown at /dev/log; "" for none
    std::string system_bus;     // a real socket shown at the system bus's path; "" for none
    std::string sysfs_padding;  // what /sys is padded with ("" nothing), see SysfsCopy
};

HostPlan PlanHost(const HostDescription& host, const std::string& work);

// Writes the host's folder: files, stand-in libraries with their fixtures,
// sysfs tree, engines, kit. tools is the folder of the built stand-ins.
bool BuildHost(const std::string& host_text, const HostDescription& host, const std::string& tools,
               const HostPlan& plan, std::string& why);

// The stand-in library file for a library description.
std::string StandinLibraryFile(const LibrarySpec& library);

}  // namespace fcfw::sim
