// Sends the process's standard output to standard error while it lives, so
// that what vendor libraries, the scan's own notices or helper commands print
// can never mix into fcfwctl's table or JSON.
#pragma once

namespace fcfw::ctl {

class StdoutToStderr {
public:
    StdoutToStderr();
    ~StdoutToStderr();
    StdoutToStderr(const StdoutToStderr&) = delete;
    StdoutToStderr& operator=(const StdoutToStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace fcfw::ctl
