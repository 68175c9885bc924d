// A snapshot written as a host description in the simulator's format, which
// sim/run-host replays on any machine.
#pragma once

#include <string>

#include "ctl/capture/anonymizer.h"
#include "ctl/capture/host_snapshot.h"

namespace fcfw::ctl::capture {

struct CaptureHeader {
    std::string version;   // the program's
    std::string taken_at;  // UTC, ISO 8601
};

std::string HostText(const HostSnapshot& host, const CaptureHeader& header, Anonymizer* anonymizer);

}  // namespace fcfw::ctl::capture
