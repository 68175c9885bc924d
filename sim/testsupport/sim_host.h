// SimHost: a simulated host for end-to-end tests. It is described by a host
// file or text (see docs/simulator.md), built on the first Run in a private
// folder, and every Run executes a command on it through the runner, in a
// private mount namespace with the package directory as working directory.
// The log, reports, library trace and engine records stay readable after.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/host/engine_record.h"
#include "sim/testsupport/fcfw_sim_paths.h"

namespace fcfw::sim {

struct CommandResult {
    int status = -1;  // exit status; 128 + signal when the command was killed
    std::string out;
    std::string err;
};

// One line of the library trace: the library as loaded and what it received,
// e.g. library "/usr/lib/libqlsdm.so", call "HBA_OpenAdapter(\"qlogic-0\") -> 0x1".
struct TraceLine {
    std::string library;
    std::string call;
};

// Runs a command (argv form, the program by its full path) on this machine
// itself, outside any host; killed after timeout_seconds (status 128 + 9).
CommandResult RunHere(const std::vector<std::string>& command, int timeout_seconds = 120);

class SimHost {
public:
    // A host file path, or the name of a host in sim/hosts ("qlogic-single").
    static SimHost FromFile(const std::string& host);
    static SimHost FromText(const std::string& text);

    SimHost(SimHost&& other) noexcept;
    SimHost& operator=(SimHost&&) = delete;
    SimHost(const SimHost&) = delete;
    ~SimHost();  // removes the host folder, unless the test has failed

    // Adds description text before the host is built (the first Run).
    SimHost& Append(const std::string& text);

    // Runs a command (argv form) on the host; stdin is empty. A command
    // still running after timeout_seconds is killed (status 128 + 9).
    CommandResult Run(const std::vector<std::string>& command, int timeout_seconds = 120);
    CommandResult RunShell(const std::string& script) { return Run({"/bin/sh", "-c", script}); }

    // Builds the host without running anything (for tests that inspect it).
    void Build();

    std::string Log() const;  // the log ("" when absent)
    // A file as the host shows it: relative paths are in the package
    // directory; an absolute path is read from the host folder, which holds
    // every file the host placed and every file a command wrote; "" when
    // absent (or only on the real machine).
    std::string ReadFile(const std::string& path) const;
    bool HasFile(const std::string& path) const;
    std::vector<TraceLine> Trace() const;
    // The trace calls, optionally of one library, without the library prefix.
    std::vector<std::string> TraceCalls(const std::string& library = "") const;
    std::vector<EngineCall> EngineCalls() const;

    const std::string& Folder() const { return work_; }  // the host folder
    std::string PackageDir() const { return work_ + "/package"; }
    const std::string& Text() const { return text_; }

    // Whether this machine allows the private namespace the runner needs.
    static bool NamespacesAvailable(std::string* why = nullptr);
    // True when a test harness asks for namespaces to be mandatory
    // (FCFW_REQUIRE_NAMESPACES=1, set by scripts/test): skips become failures.
    static bool NamespacesRequired();

private:
    explicit SimHost(std::string text);
    std::string HostPath(const std::string& path) const;
    void KeepReport(const std::vector<std::string>& command, const CommandResult& r) const;

    std::string text_;
    std::string top_;   // temporary folder holding the host text and the host folder
    std::string work_;  // top_/host
    bool built_ = false;
};

// A test fixture whose tests are skipped (or failed, when namespaces are
// required) on machines without private mount namespaces.
class SimHostTest : public ::testing::Test {
protected:
    void SetUp() override;
};

}  // namespace fcfw::sim

// For tests not using SimHostTest: skip or fail as SimHostTest does.
#define FCFW_SIM_REQUIRE_NAMESPACES()                                                        \
    do {                                                                                     \
        std::string fcfw_sim_why_;                                                           \
        if (!::fcfw::sim::SimHost::NamespacesAvailable(&fcfw_sim_why_)) {                    \
            if (::fcfw::sim::SimHost::NamespacesRequired())                                  \
                FAIL() << "private mount namespaces are required here: " << fcfw_sim_why_;   \
            GTEST_SKIP() << "no private mount namespace on this machine: " << fcfw_sim_why_; \
        }                                                                                    \
    } while (0)
