/*
 * While the guard lives, descriptor 1 is a copy of descriptor 2; both the C++ stream and C stdio
 * are flushed first, so earlier buffered output reaches the real standard output.
 */
#include "ctl/stdout_guard.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace fcfw::ctl {

StdoutToStderr::StdoutToStderr() {
    std::cout.flush();
    std::fflush(stdout);
    // The saved copy is at 3 or above and close-on-exec; if it cannot be made, nothing is
    // redirected.
    saved_ = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (saved_ != -1) dup2(STDERR_FILENO, STDOUT_FILENO);
}

StdoutToStderr::~StdoutToStderr() {
    if (saved_ == -1) return;
    std::cout.flush();
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
}

}  // namespace fcfw::ctl
