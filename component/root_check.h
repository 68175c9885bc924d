// fcfw runs as root: the log, the adapters' libraries and the flash engines
// need it. Another user is told so once, before anything else happens; the
// run itself goes on unchanged.
#pragma once

namespace fcfw::console {

// Says so on standard error when effective_uid is not 0 (the caller passes
// geteuid(); tests pass any id).
void WarnUnlessRoot(unsigned long effective_uid);

}  // namespace fcfw::console
