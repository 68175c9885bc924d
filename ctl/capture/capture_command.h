// fcfwctl capture: this host as fcfw's discovery sees it, written as a host
// description the simulator replays (sim/run-host), for whoever supports it.
#pragma once

#include <string>

#include "ctl/command_outcome.h"

namespace fcfw::ctl {

struct CaptureRequest {
    std::string package;  // empty: no package
    bool anonymize = false;
    std::string output;  // empty or "-": standard output
};

Outcome RunCapture(const CaptureRequest& request);

}  // namespace fcfw::ctl
