// While its flash engine runs, an install run holds logind's block on
// shutdown and sleep, named after the program; on a host without a bus, or
// whose logind refuses or never answers, the run is exactly what it was
// without one, and nothing is said about it.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "sim/testsupport/private_bus.h"
#include "tests/reliability/reliability_support.h"

namespace fcfw::test {
namespace {

using fcfw::sim::PrivateBus;

const char kWhy[] = "Flashing adapter firmware; an interrupted flash can leave an adapter unusable";

std::string InhibitLine(const std::string& who) { return "inhibit\tshutdown:sleep\t" + who + "\t" + kWhy + "\tblock"; }

// An engine that marks its start and its end, a moment apart, in the
// stand-in logind's record (the host folder has the same path on the host),
// so the record holds the order of block, engine and release.
std::string MarkingEngine(const std::string& record) {
    return "file qvqlafwupdate mode 0755 <<END\n"
           "#!/bin/sh\n"
           "echo engine-start >> '" +
           record +
           "'\n"
           "echo flashing\n"
           "sleep 0.2\n"
           "echo engine-end >> '" +
           record +
           "'\n"
           "END\n";
}

class FlashInhibitor : public SimHostTest {
protected:
    void SetUp() override {
        SimHostTest::SetUp();
        if (IsSkipped() || HasFatalFailure() || PrivateBus::DaemonAvailable()) return;
        if (SimHost::NamespacesRequired()) FAIL() << "dbus-daemon is needed here (scripts/setup installs it)";
        GTEST_SKIP() << "no dbus-daemon on this machine";
    }
};

// A host whose engine marks the record; with a system bus when asked.
SimHost MarkingHost(bool bus) {
    SimHost host = SimHost::FromText(QLogicHost("", ""));
    host.Append(MarkingEngine(PrivateBus::RecordIn(host.Folder())));
    if (bus) host.Append("system-bus " + PrivateBus::SocketIn(host.Folder()));
    host.Build();
    return host;
}

const std::string kFlashEnd = "flashing\nFlash Engine exit code: 0\nFlash complete [1]\n";

TEST_F(FlashInhibitor, HeldWhileTheEngineRunsAndTheRunIsUnchanged) {
    struct Case {
        const char* name;
        bool bus;
        const char* logind;  // how the stand-in answers; "" for none
        std::vector<std::string> record;
    };
    const Case cases[] = {
        // The first row is the run as it has always been.
        {"no system bus", false, "", {"engine-start", "engine-end"}},
        {"a bus without logind", true, "", {"engine-start", "engine-end"}},
        {"logind refuses", true, "error", {InhibitLine("fcfw"), "engine-start", "engine-end"}},
        {"logind answers", true, "answer", {InhibitLine("fcfw"), "engine-start", "engine-end", "release\tfcfw"}},
    };
    CommandResult before;
    std::string log_before;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimHost host = MarkingHost(c.bus);
        std::unique_ptr<PrivateBus> bus;
        if (c.bus) {
            bus = std::make_unique<PrivateBus>(host.Folder(), c.logind);
            ASSERT_EQ(bus->Problem(), "");
        }
        const CommandResult r = host.Run({QLogicBinary(), "/s"});
        EXPECT_EQ(r.err, "");
        if (&c == &cases[0]) {
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(host.Log().find(kFlashEnd), std::string::npos) << host.Log();
            before = r;
            log_before = host.Log();
        } else {
            EXPECT_EQ(r.status, before.status);
            EXPECT_EQ(r.out, before.out);
            EXPECT_EQ(host.Log(), log_before);
        }
        const std::string& last = c.record.back();
        EXPECT_EQ(PrivateBus::Record(host.Folder(), last.substr(0, last.find('\t'))), c.record);
    }
}

// A socket that takes connections and never says a word: a hung bus.
class MuteSocket {
public:
    explicit MuteSocket(const std::string& path) : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        listening_ = mkdir(Dirname(path).c_str(), 0755) == 0 &&
                     bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd_, 8) == 0;
    }
    ~MuteSocket() { close(fd_); }
    MuteSocket(const MuteSocket&) = delete;
    MuteSocket& operator=(const MuteSocket&) = delete;
    bool Listening() const { return listening_; }

private:
    static std::string Dirname(const std::string& path) { return path.substr(0, path.rfind('/')); }
    int fd_;
    bool listening_ = false;
};

// A logind or a bus that never answers costs the flash a short wait, not
// sd-bus's default of 25 seconds, and the run is otherwise the same.
TEST_F(FlashInhibitor, NoAnswerCostsOnlyAShortWait) {
    for (bool hung_bus : {false, true}) {
        SCOPED_TRACE(hung_bus ? "the bus never answers" : "logind never answers");
        SimHost host = MarkingHost(true);
        std::unique_ptr<PrivateBus> bus;
        std::unique_ptr<MuteSocket> mute;
        if (hung_bus) {
            mute = std::make_unique<MuteSocket>(PrivateBus::SocketIn(host.Folder()));
            ASSERT_TRUE(mute->Listening());
        } else {
            bus = std::make_unique<PrivateBus>(host.Folder(), "silent");
            ASSERT_EQ(bus->Problem(), "");
        }
        const auto start = std::chrono::steady_clock::now();
        const CommandResult r = host.Run({QLogicBinary(), "/s"});
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "");
        EXPECT_NE(host.Log().find(kFlashEnd), std::string::npos) << host.Log();
        std::vector<std::string> record = {"engine-start", "engine-end"};
        if (!hung_bus) record.insert(record.begin(), InhibitLine("fcfw"));
        EXPECT_EQ(PrivateBus::Record(host.Folder()), record);
        EXPECT_LT(took, std::chrono::seconds(15));
    }
}

TEST_F(FlashInhibitor, NamedAfterTheProgram) {
    SimHost host = SimHost::FromFile("mixed");
    host.Append("system-bus " + PrivateBus::SocketIn(host.Folder()));
    host.Build();
    PrivateBus bus(host.Folder(), "answer");
    ASSERT_EQ(bus.Problem(), "");
    const CommandResult r = host.Run({BrocadeBinary(), "/s"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(PrivateBus::Record(host.Folder(), "release"),
              (std::vector<std::string>{InhibitLine("fcfw-brocade"), "release\tfcfw-brocade"}));
}

}  // namespace
}  // namespace fcfw::test
