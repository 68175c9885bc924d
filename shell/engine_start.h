// How a flash engine is started: unlike the other commands it must outlive
// whatever happens to the program at the terminal, so it runs through
// /bin/sh in a process group of its own, with its output on a descriptor the
// program opened and with the descriptors it must keep (the flash lock)
// left open for it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fcfw::shell {

struct EngineStart {
    // Becomes the command's standard output, standard error and descriptor 3.
    int output = -1;
    // Left open in the command, at their own numbers: whatever they hold
    // (a lock, an inhibitor) stays held for as long as the command lives.
    std::vector<int> inherited;
    // Called about ten times a second while the command runs; may be empty,
    // and then the wait does not wake at all.
    std::function<void()> waiting;
};

// Starts `command` with `sh -c` as described above (standard input from
// /dev/null: in a background process group a read from the terminal would
// stop it) and waits for it. The status system() gives; -1 when it could not
// be started.
int StartEngineAndWait(const std::string& command, const EngineStart& start);

}  // namespace fcfw::shell
