// The audit line: one line per run in the system log, read from a private
// /dev/log the simulated host shows (a datagram socket this test binds).
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/history/history_support.h"

namespace fcfw::test {
namespace {

// A datagram socket bound at a path, closed on every path.
class LogSocket {
public:
    // SOCK_CLOEXEC keeps the socket from being inherited by the programs the host runs.
    explicit LogSocket(const std::string& path) : fd_(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // A path this short leaves room for the terminator that strncpy never overwrites.
        EXPECT_LT(path.size(), sizeof address.sun_path);
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    }
    // Copying is deleted, so the descriptor is closed exactly once.
    ~LogSocket() { close(fd_); }
    LogSocket(const LogSocket&) = delete;
    LogSocket& operator=(const LogSocket&) = delete;

    // Every message received so far.
    std::vector<std::string> Messages() {
        // Each datagram is one log message; one longer than 4096 bytes would be cut.
        std::vector<std::string> messages;
        // MSG_DONTWAIT makes recv fail once the queue is empty, which ends the loop. Each call
        // drains what has arrived, so a later call sees only newer messages.
        char buffer[4096];
        ssize_t n;
        while ((n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT)) >= 0) messages.emplace_back(buffer, size_t(n));
        return messages;
    }

private:
    int fd_;
};

class AuditLine : public SimHostTest {};

// The three runs share one host and one socket, so history_id counts up from 1. Each case sees
// only its own line because Messages drains the queue. By facility * 8 + level, <13> is 1 * 8 + 5
// and <12> is 1 * 8 + 4: the failed run logs one level lower.
TEST_F(AuditLine, EachRunSendsOneLine) {
    struct Case {
        std::string name;
        std::string binary;
        std::vector<std::string> words;
        std::string priority;  // <facility * 8 + level>
        std::string text;      // after "package=\"DIR\" "
    };
    const std::vector<Case> cases = {
        {"flash", QLogicBinary(), {"/s"}, "<13>", "result=flashed exit_status=1 history_id=1"},
        {"discovery", BrocadeBinary(), {"/d", "report.xml"}, "<13>", "result=discovered exit_status=3 history_id=2"},
        {"failed flash", EmulexBinary(), {"/s"}, "<12>", "result=failed exit_status=7 history_id=3"},
    };
    // Only the Emulex engine line changes, to exit 2, so that program's run fails with status 7.
    SimHost host = SimHost::FromText(MixedHost("  exit-update 0", "  exit-update 2"));
    const std::string socket = host.Folder() + "/dev-log";
    // The dev-log line must be in the host text before Build.
    host.Append("dev-log " + socket + "\n");
    host.Build();
    // The socket is bound after Build and before the first run, so no message is lost.
    LogSocket log(socket);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> command{c.binary};
        command.insert(command.end(), c.words.begin(), c.words.end());
        host.Run(command);
        const std::vector<std::string> messages = log.Messages();
        ASSERT_EQ(messages.size(), 1u);
        const std::string& m = messages[0];
        // rfind from position 0 succeeds only when the message starts with the priority.
        EXPECT_EQ(m.rfind(c.priority, 0), 0u) << m;
        // The program is the binary's file name after its last '/'; mode is discovery only for
        // "/d".
        const std::string program = c.binary.substr(c.binary.rfind('/') + 1);
        const std::string mode = c.words[0] == "/d" ? "discovery" : "install";
        const std::string expected = "fcfw[";  // the ident, with the process id
        EXPECT_NE(m.find(expected), std::string::npos) << m;
        EXPECT_NE(
            m.find("]: program=" + program + " mode=" + mode + " package=\"" + host.PackageDir() + "\" " + c.text),
            std::string::npos)
            << m;
    }
}

// With the history folder read-only, the flash still succeeds with status 1, and the line says
// history_id=none.
TEST_F(AuditLine, SaysWhenTheHistoryWasNotKept) {
    SimHost host = SimHost::FromText(MixedHost() + "var-lib-fcfw read-only\n");
    const std::string socket = host.Folder() + "/dev-log";
    host.Append("dev-log " + socket + "\n");
    host.Build();
    LogSocket log(socket);
    EXPECT_EQ(RunFcfw(host, {"/s"}).status, 1);
    const std::vector<std::string> messages = log.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(" result=flashed exit_status=1 history_id=none"), std::string::npos) << messages[0];
}

}  // namespace
}  // namespace fcfw::test
