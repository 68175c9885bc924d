// The command line of fcfwctl: one command word and GNU-style options.
#pragma once

#include <string>

namespace fcfw::ctl {

enum class Command { kNone, kDevices, kPlan, kCheck };

struct Options {
    Command command = Command::kNone;
    bool json = false;
    bool help = false;
    bool version = false;
    std::string package;  // as given; empty: the working directory
};

// The options, or false with a one-line reason in *error.
bool ParseCommandLine(int argc, char** argv, Options* options, std::string* error);

// The usage text for --help.
std::string UsageText();

}  // namespace fcfw::ctl
