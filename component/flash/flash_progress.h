// A live line on standard error while a flash engine runs: its name and the
// time it has taken so far, erased when it ends. Only on a terminal, and not
// in silent runs.
#pragma once

#include <chrono>
#include <string>

namespace fcfw::console {

class FlashProgress {
public:
    FlashProgress(const std::string& engine, bool silent);
    ~FlashProgress();
    FlashProgress(const FlashProgress&) = delete;
    FlashProgress& operator=(const FlashProgress&) = delete;

    bool Enabled() const { return enabled_; }
    // Redraws the line when the elapsed second has changed.
    void Tick();

private:
    std::string engine_;
    bool enabled_;
    std::chrono::steady_clock::time_point start_;
    long shown_seconds_ = -1;
};

}  // namespace fcfw::console
