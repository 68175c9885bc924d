#include "component/flash/flash_progress.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace fcfw::console {

namespace {

// Back to the start of the line and clear it.
const char kErase[] = "\r\033[K";

void Write(const std::string& text) {
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

}  // namespace

FlashProgress::FlashProgress(const std::string& engine, bool silent)
    : engine_(engine), enabled_(!silent && isatty(STDERR_FILENO) == 1), start_(std::chrono::steady_clock::now()) {
    Tick();
}

FlashProgress::~FlashProgress() {
    if (shown_seconds_ >= 0) Write(kErase);
}

void FlashProgress::Tick() {
    if (!enabled_) return;
    const long seconds = static_cast<long>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start_).count());
    if (seconds == shown_seconds_) return;
    // What the run printed so far must be out before the line is drawn.
    std::cout.flush();
    char elapsed[32];
    std::snprintf(elapsed, sizeof elapsed, "%ld:%02ld", seconds / 60, seconds % 60);
    Write(std::string(kErase) + "flashing with " + engine_ + " (do not interrupt): " + elapsed);
    shown_seconds_ = seconds;
}

}  // namespace fcfw::console
