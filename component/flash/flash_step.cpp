#include "component/flash/flash_step.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "console/console_notice.h"

namespace fcfw::component {

namespace {

constexpr int kDeferred[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kCount = sizeof kDeferred / sizeof kDeferred[0];

volatile sig_atomic_t g_received = 0;
volatile sig_atomic_t g_said = 0;
// Made before any signal can come: the handler may only write them.
char g_lines[kCount][256];
struct sigaction g_previous[kCount];
sigset_t g_previous_mask;
const FlashStep* g_current = nullptr;

void Defer(int signal) {
    if (g_received == 0) g_received = signal;
    if (g_said != 0) return;
    g_said = 1;
    for (int i = 0; i < kCount; ++i) {
        if (kDeferred[i] == signal) (void)!write(STDERR_FILENO, g_lines[i], std::strlen(g_lines[i]));
    }
}

void PrepareLines() {
    for (int i = 0; i < kCount; ++i) {
        const std::string line = fcfw::console::ProgramName() + ": " +
                                 fcfw::console::Format(fcfw::console::kSignalDeferred, {SignalName(kDeferred[i])}) +
                                 "\n";
        std::snprintf(g_lines[i], sizeof g_lines[i], "%s", line.c_str());
    }
}

// The handler does nothing: a write to a closed pipe then fails with EPIPE.
void Ignore(int) {}

}  // namespace

const char* SignalName(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        case SIGQUIT: return "SIGQUIT";
        default: return "a signal";
    }
}

FlashStep::FlashStep(int lock_descriptor) : locked_(lock_descriptor >= 0) {
    if (lock_descriptor >= 0) inherited_.push_back(lock_descriptor);
    PrepareLines();
    g_received = 0;
    g_said = 0;
    struct sigaction deferring {};
    deferring.sa_handler = Defer;
    sigemptyset(&deferring.sa_mask);
    for (int signal : kDeferred) sigaddset(&deferring.sa_mask, signal);
    deferring.sa_flags = SA_RESTART;
    for (int i = 0; i < kCount; ++i) (void)sigaction(kDeferred[i], &deferring, &g_previous[i]);
    // A caller may have started the program with them blocked (a supervisor
    // that reads its own signals often leaves its mask to its children):
    // they would then stay pending, unseen, and take effect nowhere. While
    // the step lasts they are ours to see.
    (void)sigprocmask(SIG_UNBLOCK, &deferring.sa_mask, &g_previous_mask);
    g_current = this;
}

FlashStep::~FlashStep() {
    g_current = nullptr;
    // A signal that comes after this cannot cut a flash short any more. The
    // caller's mask comes back first, so that a signal it blocked stays
    // blocked rather than meeting the old handler.
    (void)sigprocmask(SIG_SETMASK, &g_previous_mask, nullptr);
    for (int i = 0; i < kCount; ++i) (void)sigaction(kDeferred[i], &g_previous[i], nullptr);
}

int FlashStep::DeferredSignal() const { return g_received; }

const FlashStep* FlashStep::Current() { return g_current; }

void SurviveClosedConsole() {
    // A handler, not SIG_IGN: an ignored SIGPIPE would be inherited by every
    // command the program starts, and change how their pipelines end.
    struct sigaction ignoring {};
    ignoring.sa_handler = Ignore;
    sigemptyset(&ignoring.sa_mask);
    ignoring.sa_flags = SA_RESTART;
    (void)sigaction(SIGPIPE, &ignoring, nullptr);
}

}  // namespace fcfw::component
