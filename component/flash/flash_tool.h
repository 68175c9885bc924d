// Runs the vendors' flash tools and judges how they ended.
#pragma once

#include <optional>
#include <string>

class ComponentLog;

namespace fcfw::component {

// The log redirections a flash command is shown with: the tool's standard
// output, standard error and descriptor 3 go to the end of the component log.
std::string FlashLogRedirections();

// The exit code a flash tool's run is judged by, from the status system()
// returned: the tool's own exit code; 128 + the signal number when it was
// killed by a signal, as shells report it (so a crash is never taken for exit
// code 0); 127 when no shell could be started at all (status -1), the code a
// shell gives for a tool it cannot run.
int ExitCodeFromStatus(int status);

// The flash step shared by the components: logs "Executing flash engine: "
// and `shown`, makes `engine` executable when it is not empty, runs `command`
// with its output appended to the log, logs "Flash Engine exit code: " and
// returns that exit code. Nothing when `engine` is not safe to run as root
// (a link, not a regular file, or owned by someone who does not own the
// package): then nothing ran, and the log and standard error say why.
std::optional<int> RunFlashEngine(ComponentLog& log, const std::string& shown, const std::string& command,
                                  const std::string& engine);

}  // namespace fcfw::component
