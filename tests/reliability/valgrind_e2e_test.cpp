// The real program under valgrind (memcheck): one discovery on the large
// simulated host and one install run must show no memory error, no leak,
// and no descriptor left open at exit besides those it inherited (every
// command stream closed, every file closed); every library it loaded was
// unloaded again.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/reliability/reliability_support.h"

namespace fcfw::test {
namespace {

constexpr int kMemcheckError = 99;

std::vector<std::string> UnderValgrind(const std::vector<std::string>& command) {
    std::vector<std::string> full = {FCFW_VALGRIND,
                                     "-q",
                                     "--error-exitcode=99",
                                     "--leak-check=full",
                                     "--show-leak-kinds=definite,indirect",
                                     "--errors-for-leak-kinds=definite,indirect",
                                     "--track-fds=yes"};
    full.insert(full.end(), command.begin(), command.end());
    return full;
}

// The descriptors valgrind lists at exit that the program opened itself
// (those it inherited are marked so).
std::vector<std::string> OwnDescriptorsAtExit(const std::string& valgrind_output) {
    std::vector<std::string> own;
    std::istringstream lines(valgrind_output);
    std::string line;
    std::string pending;
    while (std::getline(lines, line)) {
        if (line.find("Open file descriptor") != std::string::npos) {
            if (!pending.empty()) own.push_back(pending);
            pending = line;
        } else if (line.find("<inherited from parent>") != std::string::npos) {
            pending.clear();
        } else if (line.find("Open AF_UNIX socket") != std::string::npos) {
            own.push_back(line);
        }
    }
    if (!pending.empty()) own.push_back(pending);
    return own;
}

class UnderMemcheck : public SimHostTest {};

TEST_F(UnderMemcheck, DiscoveryOnTheLargeHost) {
    SimHost host = SimHost::FromFile("large");
    const CommandResult r = host.Run(UnderValgrind({QLogicBinary(), "/s", "/d", "report.xml"}), 600);
    EXPECT_NE(r.status, kMemcheckError) << r.err;
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(OwnDescriptorsAtExit(r.err), std::vector<std::string>{}) << r.err;
    EXPECT_NE(r.err.find("FILE DESCRIPTORS:"), std::string::npos) << "no descriptor report: " << r.err;
    EXPECT_NE(host.ReadFile("report.xml").find("</qv_rom_discovery>"), std::string::npos);
    EXPECT_TRUE(EveryLoadUnloaded(host));
}

TEST_F(UnderMemcheck, InstallRun) {
    SimHost host = SimHost::FromText(QLogicHost());
    const CommandResult r = host.Run(UnderValgrind({QLogicBinary(), "/s"}), 300);
    EXPECT_NE(r.status, kMemcheckError) << r.err;
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(OwnDescriptorsAtExit(r.err), std::vector<std::string>{}) << r.err;
    EXPECT_EQ(host.EngineCalls().size(), 1u);
    EXPECT_TRUE(EveryLoadUnloaded(host));
}

}  // namespace
}  // namespace fcfw::test
