#include "ctl/scratch_emulex.h"

#include "component/text_convert.h"
#include "shell/command_output.h"
#include "shell/quote.h"
#include "shell/runner.h"

namespace fcfw::ctl {

int ScratchEmulex::PrepareKit() {
    // The folder is quoted, the glob after it is left to the shell, as the
    // component leaves it. The helpers' complaints (no kit, no images) are
    // the business of "check", not of the plan's output.
    const std::string package = fcfw::shell::ShellQuoted(package_);
    ReadCommandOutput("unzip -o " + package + "/elxflashStandalone*.zip 2>/dev/null");
    (void)fcfw::shell::Run("chmod 755 ./elxflashStandalone*/lx/elxflash.sh 2>/dev/null");
    (void)fcfw::shell::Run("cp " + package + "/boot/* ./elxflashStandalone*/boot/ 2>/dev/null");
    (void)fcfw::shell::Run("cp " + package + "/firmware/* ./elxflashStandalone*/firmware/ 2>/dev/null");
    return 0;
}

}  // namespace fcfw::ctl
