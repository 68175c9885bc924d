// Where this build keeps the host simulator: its runner, tools and host
// files. The answers are compiled into one generated source file of the build.
#pragma once

namespace fcfw::sim::built {

const char* Runner();          // sim-host
const char* ToolsDir();        // the folder of the runner and the stand-ins
const char* HostsDir();        // sim/hosts of the source tree
const char* StandinLibrary();  // the stand-in FC-HBA library
const char* Engine();          // the stand-in flash engine
const char* Logind();          // the system bus stand-in

}  // namespace fcfw::sim::built

#define FCFW_SIM_RUNNER (fcfw::sim::built::Runner())
#define FCFW_SIM_TOOLS_DIR (fcfw::sim::built::ToolsDir())
#define FCFW_SIM_HOSTS_DIR (fcfw::sim::built::HostsDir())
#define FCFW_SIM_STANDIN_LIBRARY (fcfw::sim::built::StandinLibrary())
#define FCFW_SIM_ENGINE (fcfw::sim::built::Engine())
#define FCFW_SIM_LOGIND (fcfw::sim::built::Logind())
