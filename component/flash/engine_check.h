// Before a flash engine is started through the shell: when it is missing or
// cannot be run, the console is told why. The shell's own complaint goes to
// the log with the engine's output, where nobody at the console sees it.
#pragma once

#include <string>

namespace fcfw::console {

// `engine` is the engine's path as the shell sees it; it may hold a "*"
// (the Emulex kit's script). Says nothing when it names an executable file.
void ReportUnusableEngine(const std::string& engine);

}  // namespace fcfw::console
