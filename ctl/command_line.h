// The command line of fcfwctl: one command word and GNU-style options.
#pragma once

#include <string>

namespace fcfw::ctl {

enum class Command { kNone, kDevices, kPlan, kCheck, kHistory, kCapture };

struct Options {
    Command command = Command::kNone;
    bool json = false;
    bool help = false;
    bool version = false;
    std::string package;     // as given; empty: the working directory
    int limit = -1;          // history: the newest entries shown; -1 for all
    bool anonymize = false;  // capture: stand-ins for what identifies the host
    std::string output;      // capture: the file written; empty for standard output
};

// The options, or false with a one-line reason in *error.
bool ParseCommandLine(int argc, char** argv, Options* options, std::string* error);

// The usage text for --help.
std::string UsageText();

}  // namespace fcfw::ctl
