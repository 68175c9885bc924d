// The package's trust as steps of a run: verified once before anything of
// the package is read, and again for each file just before it is run or
// unpacked. The verdicts themselves come from trust/.
#pragma once

#include <string>

class ComponentLog;

namespace fcfw::component {

// A run's first step, in the working directory: with a keyring installed it
// logs "Verifying package..." and "done." or "FAILED!" (telling the console
// which file or key is at fault) and is false when the run must stop. With
// none it logs nothing and is true.
bool VerifyBeforeRun(ComponentLog& log);

// Just before the files matching `pattern` (in the working directory) are
// run or unpacked: when the run verified its package, each is hashed again
// and must still match. False, after the same log and console lines as
// VerifyBeforeRun's refusal, when one no longer does.
bool RecheckBeforeUse(ComponentLog& log, const std::string& pattern);

}  // namespace fcfw::component
