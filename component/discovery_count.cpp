#include "component/discovery_count.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace fcfw::console {

namespace {

// Back to the start of the line and clear it.
const char kErase[] = "\r\033[K";

void Write(const char* text) {
    std::fputs(text, stderr);
    std::fflush(stderr);
}

}  // namespace

DiscoveryCount::DiscoveryCount() : enabled_(isatty(STDERR_FILENO) == 1) {}

DiscoveryCount::~DiscoveryCount() {
    if (shown_) Write(kErase);
}

void DiscoveryCount::Show(std::size_t done, std::size_t total) {
    if (!enabled_) return;
    // The count shares the terminal with standard output: what the run
    // printed so far must be out before the count is drawn over it.
    std::cout.flush();
    char line[64];
    std::snprintf(line, sizeof line, "%sdiscovering adapters: %zu/%zu", kErase, done, total);
    Write(line);
    shown_ = true;
}

}  // namespace fcfw::console
