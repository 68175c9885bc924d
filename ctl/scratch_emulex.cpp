#include "ctl/scratch_emulex.h"

#include "component/flash_tool.h"
#include "component/text_convert.h"
#include "hba/command_stream.h"

namespace fcfw::ctl {

int ScratchEmulex::PrepareKit() {
    // The folder is quoted, the glob after it is left to the shell, as the
    // component leaves it. The helpers' complaints (no kit, no images) are
    // the business of "check", not of the plan's output.
    const std::string package = ShellQuoted(package_);
    ReadCommandOutput("unzip -o " + package + "/elxflashStandalone*.zip 2>/dev/null");
    RunShellCommand("chmod 755 ./elxflashStandalone*/lx/elxflash.sh 2>/dev/null");
    RunShellCommand("cp " + package + "/boot/* ./elxflashStandalone*/boot/ 2>/dev/null");
    RunShellCommand("cp " + package + "/firmware/* ./elxflashStandalone*/firmware/ 2>/dev/null");
    return 0;
}

}  // namespace fcfw::ctl
