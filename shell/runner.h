// Everything the program hands to the shell passes through one runner: the
// system's, or one a test puts in place to see every command the program runs
// and to choose what each gives back.
#pragma once

#include <cstdio>
#include <string>

#include "shell/engine_start.h"

namespace fcfw::shell {

class Runner {
public:
    virtual ~Runner() = default;

    // Runs the command and waits for it: the status system() gives, -1 when
    // no shell could be started.
    virtual int Run(const std::string& command) = 0;
    // Starts the command with its standard output to read: the stream, or
    // null when the command could not be started.
    virtual std::FILE* Open(const std::string& command) = 0;
    // Ends a command started by Open; its status is not examined.
    virtual void Close(std::FILE* output) = 0;
    // Starts a flash engine and waits for it (StartEngineAndWait).
    virtual int RunEngine(const std::string& command, const EngineStart& start) {
        return StartEngineAndWait(command, start);
    }
};

// system(), popen() and pclose().
Runner& SystemRunner();

// The runner in place.
Runner& CurrentRunner();

// Puts `runner` in place (null: the system's); returns the one that was.
Runner* SetRunner(Runner* runner);

// Runs the command through the runner in place: the status system() gives.
int Run(const std::string& command);

// Starts a flash engine through the runner in place.
int RunEngine(const std::string& command, const EngineStart& start);

}  // namespace fcfw::shell
