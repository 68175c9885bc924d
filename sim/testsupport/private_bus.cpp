#include "sim/testsupport/private_bus.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <sstream>
#include <thread>

#include "sim/testsupport/fcfw_sim_paths.h"
#include "sim/testsupport/file_bytes.h"

namespace fcfw::sim {

namespace {

const char kDaemon[] = "/usr/bin/dbus-daemon";

// Anyone may connect, own any name and call anything: the bus serves one test.
std::string Configuration(const std::string& socket) {
    // The listen address embeds the SocketIn path verbatim, so clients know it before the daemon
    // prints anything; EXTERNAL authentication identifies clients by the Unix credentials of their
    // socket connection.
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <listen>unix:path=" +
           socket +
           "</listen>\n"
           "  <auth>EXTERNAL</auth>\n"
           "  <policy context=\"default\">\n"
           "    <allow user=\"*\"/>\n"
           "    <allow own=\"*\"/>\n"
           "    <allow send_destination=\"*\"/>\n"
           "    <allow receive_sender=\"*\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
}

// One line from fd, waiting at most ten seconds for it.
std::string FirstLine(int fd) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Reads in chunks until a newline has arrived, stopping early on timeout, poll error, end of
    // file or read error and returning whatever partial text came, possibly "".
    while (line.find('\n') == std::string::npos) {
        // The time left is recomputed on each pass, so the ten seconds bound the whole line rather
        // than each read.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[256];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        line.append(buffer, static_cast<std::size_t>(n));
    }
    // Text after the first newline is discarded; with no newline, find gives npos and substr
    // returns all the partial text.
    return line.substr(0, line.find('\n'));
}

void Stop(pid_t pid) {
    // Unset children keep -1; skipping non-positive pids keeps kill from signalling a whole
    // process group (0) or every process (-1).
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    // Retries on EINTR so the child is always reaped and leaves no zombie.
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

// Only the fixed path is checked for execute permission; a daemon elsewhere on PATH is not found.
bool PrivateBus::DaemonAvailable() { return access(kDaemon, X_OK) == 0; }

PrivateBus::PrivateBus(const std::string& folder, const std::string& logind_mode) {
    const std::string dir = folder + "/bus";
    // An existing bus folder is reused, and its configuration and logs are overwritten.
    if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
        problem_ = "cannot create " + dir;
        return;
    }
    WriteBytes(dir + "/bus.conf", Configuration(SocketIn(folder)));
    std::string line;
    // --nofork keeps the daemon as the forked child so Stop can signal it by pid; --print-address
    // makes the bus address its first stdout line, and an empty line means it timed out or ended
    // first.
    if (!Start({kDaemon, "--config-file=" + dir + "/bus.conf", "--nofork", "--nopidfile", "--print-address"},
               dir + "/daemon.err", daemon_, line) ||
        line.empty()) {
        problem_ = "dbus-daemon did not start: " + ReadBytes(dir + "/daemon.err");
        return;
    }
    // With no logind mode the bus is complete and problem_ stays "".
    if (logind_mode.empty()) return;
    // sim-logind takes the socket, the record path and the mode as positional arguments and must
    // answer with exactly "ready" as its first line.
    if (!Start({FCFW_SIM_LOGIND, SocketIn(folder), RecordIn(folder), logind_mode}, dir + "/logind.err", logind_,
               line) ||
        line != "ready")
        problem_ = "sim-logind did not start: " + ReadBytes(dir + "/logind.err");
}

PrivateBus::~PrivateBus() {
    // logind, a client of the bus, is stopped before the daemon it is connected to.
    Stop(logind_);
    Stop(daemon_);
}

bool PrivateBus::Start(const std::vector<std::string>& argv, const std::string& log, pid_t& pid,
                       std::string& first_line) {
    std::vector<char*> args;
    // The pointers point into the caller's strings, which stay alive until execv has run.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int out[2];
    // O_CLOEXEC keeps both pipe ends out of the exec'd program; only the dup2 copy on stdout
    // survives, since dup2 clears the flag on the copy.
    if (pipe2(out, O_CLOEXEC) != 0) return false;
    // Taken before fork so the child can tell that its parent died before the death signal was
    // armed.
    const pid_t parent = getpid();
    pid = fork();
    if (pid < 0) {
        close(out[0]);
        close(out[1]);
        return false;
    }
    if (pid == 0) {
        // Gone with the test, even when it is killed.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent was already gone when prctl ran, the signal would never come, so the child
        // gives up with 125 instead of running on.
        if (getppid() != parent) _exit(125);
        const int in = open("/dev/null", O_RDONLY);
        const int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || err < 0) _exit(125);
        dup2(in, 0);
        dup2(out[1], 1);
        dup2(err, 2);
        execv(args[0], args.data());
        _exit(127);
    }
    // The parent drops its write end so FirstLine sees end of file once the child closes stdout or
    // exits.
    close(out[1]);
    first_line = FirstLine(out[0]);
    close(out[0]);
    // True whenever fork succeeded; whether the program really started is judged by the caller
    // from first_line.
    return true;
}

// Re-reads the whole record every 10 ms so lines appended between polls are seen, and returns the
// latest snapshot either when a line matches or when the deadline passes, so callers must still
// look for the line themselves.
std::vector<std::string> PrivateBus::Record(const std::string& folder, const std::string& awaited, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (true) {
        std::vector<std::string> lines;
        bool seen = awaited.empty();
        std::istringstream in(ReadBytes(RecordIn(folder)));
        for (std::string line; std::getline(in, line);) {
            // A prefix test: for awaited "Lock", both "Lock" and "Lock x" match.
            seen = seen || line.compare(0, awaited.size(), awaited) == 0;
            lines.push_back(line);
        }
        if (seen || std::chrono::steady_clock::now() > deadline) return lines;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace fcfw::sim
