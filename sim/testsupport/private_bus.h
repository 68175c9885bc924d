// A private system bus for a simulated host: a dbus-daemon listening on a
// socket in a folder of the test's own (the host folder, so that commands on
// the host can append to the same record), and optionally the stand-in logind
// (sim-logind) on it. A host given "system-bus SOCKET" shows the socket at
// the system bus's fixed path; the machine's own bus is never reached.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace fcfw::sim {

class PrivateBus {
public:
    // The socket path a bus in `folder` listens on, known before it starts.
    static std::string SocketIn(const std::string& folder) { return folder + "/bus/socket"; }
    // The stand-in logind's record in `folder` (see sim/logind/logind_main.cpp).
    static std::string RecordIn(const std::string& folder) { return folder + "/logind.record"; }

    // Starts the daemon, and sim-logind answering as `logind_mode` says
    // ("answer", "error", "silent"; "" for no logind). Waits until both serve.
    PrivateBus(const std::string& folder, const std::string& logind_mode);
    ~PrivateBus();  // stops them
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // "" once started; otherwise what went wrong.
    const std::string& Problem() const { return problem_; }

    // The lines of the record in `folder`, after waiting up to `seconds` for
    // one that starts with `awaited` ("" waits for nothing).
    static std::vector<std::string> Record(const std::string& folder, const std::string& awaited = "", int seconds = 5);

    // Whether dbus-daemon is installed here.
    static bool DaemonAvailable();

private:
    bool Start(const std::vector<std::string>& argv, const std::string& log, pid_t& pid, std::string& first_line);

    pid_t daemon_ = -1;
    pid_t logind_ = -1;
    std::string problem_;
};

}  // namespace fcfw::sim
