#include "shell/engine_start.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace fcfw::shell {

namespace {

// Signals whose handlers the child must not run between fork and exec.
sigset_t HandledSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGCHLD}) sigaddset(&set, signal);
    return set;
}

// In the child, before exec: only async-signal-safe calls.
[[noreturn]] void BecomeEngine(const std::string& command, const EngineStart& start, const sigset_t& previous) {
    (void)setpgid(0, 0);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
        struct sigaction initial {};
        initial.sa_handler = SIG_DFL;
        sigemptyset(&initial.sa_mask);
        (void)sigaction(signal, &initial, nullptr);
    }
    (void)sigprocmask(SIG_SETMASK, &previous, nullptr);
    // Everything the command keeps is moved above the three standard
    // descriptors and 3 first, so that setting those up cannot close it.
    const int output = fcntl(start.output, F_DUPFD, 10);
    for (int fd : start.inherited) {
        const int moved = fcntl(fd, F_DUPFD, 10);
        (void)moved;  // kept open for the command, at a number of its own
    }
    const int null = open("/dev/null", O_RDONLY);
    if (null >= 0 && null != 0) {
        (void)dup2(null, 0);
        (void)close(null);
    }
    for (int fd : {1, 2, 3}) (void)dup2(output, fd);
    (void)close(output);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

int WaitBlocking(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

int WaitWaking(pid_t child, const std::function<void()>& waiting) {
    const timespec tenth{0, 100 * 1000 * 1000};
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) return status;
        if (done < 0 && errno != EINTR) return -1;
        waiting();
        (void)nanosleep(&tenth, nullptr);
    }
}

}  // namespace

int StartEngineAndWait(const std::string& command, const EngineStart& start) {
    if (start.output < 0) return -1;
    // Blocked across fork: the child resets them before it unblocks.
    const sigset_t handled = HandledSignals();
    sigset_t previous;
    (void)sigprocmask(SIG_BLOCK, &handled, &previous);
    const pid_t child = fork();
    if (child == 0) BecomeEngine(command, start, previous);
    // Also here, so that the group exists before anything is sent to it.
    if (child > 0) (void)setpgid(child, child);
    (void)sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (child < 0) return -1;
    return start.waiting ? WaitWaking(child, start.waiting) : WaitBlocking(child);
}

}  // namespace fcfw::shell
