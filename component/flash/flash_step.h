// The flash step of an install run, from "Performing flash" until the run
// ends. A flash cut short can leave an adapter unusable, so while it lasts
// SIGINT, SIGTERM, SIGHUP and SIGQUIT do not end the run: the first one is
// kept, said once on standard error, and the run ends with the flash's own
// result once the engine has ended. The engine started meanwhile inherits the
// flash lock.
#pragma once

#include <vector>

namespace fcfw::component {

class FlashStep {
public:
    // `lock_descriptor` is -1 when the flash lock is not held: then no
    // engine may start.
    explicit FlashStep(int lock_descriptor);
    ~FlashStep();
    FlashStep(const FlashStep&) = delete;
    FlashStep& operator=(const FlashStep&) = delete;

    // The first of those signals received during the step, 0 when none.
    int DeferredSignal() const;

    // The step in progress, or null.
    static const FlashStep* Current();
    // What a flash engine started now must keep open.
    const std::vector<int>& Inherited() const { return inherited_; }
    bool Locked() const { return locked_; }

private:
    std::vector<int> inherited_;
    bool locked_;
};

// "SIGTERM" for SIGTERM, and so on for the deferred signals.
const char* SignalName(int signal);

// Makes a closed standard output or error fail the write instead of ending
// the program: a console that went away must not cost the log or the result.
void SurviveClosedConsole();

}  // namespace fcfw::component
