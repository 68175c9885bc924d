/*
 * Drives the simulator runner as a child process for gtest end-to-end tests. A SimHost holds the
 * host text and a temporary folder top_; Build writes the text to top_/host.txt and runs the
 * runner with --build-only into top_/host, and each Run, building first if needed, runs the runner
 * again with the command after "--", capturing stdout and stderr in files under top_. Log,
 * ReadFile, HasFile, Trace and EngineCalls then read what the runs left in the host folder.
 * KeepReport may copy finished reports out, and the destructor deletes top_ unless the test has
 * failed.
 */
#include "sim/testsupport/sim_host.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "paths/host_paths.h"
#include "sim/host/placed_path.h"
#include "sim/testsupport/file_bytes.h"

namespace fcfw::sim {

namespace {

// The report path of an fcfw command line ("/d PATH" or "-d PATH"), or "".
std::string ReportArgument(const std::vector<std::string>& command) {
    // Starting at 1 keeps the program path from being taken as an option, and stopping one short
    // of the end makes a trailing option with no path give "", as for {program, "/d"}.
    for (std::size_t i = 1; i + 1 < command.size(); ++i)
        if (command[i] == "/d" || command[i] == "-d") return command[i + 1];
    return std::string();
}

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string TempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/fcfw-simhost.XXXXXX";
    // mkdtemp rewrites XXXXXX in place, so the pattern is copied into a writable, null-terminated
    // buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) return std::string();
    return buffer.data();
}

// Runs argv with stdout and stderr into files; kills its process group after
// the timeout.
int Spawn(const std::vector<std::string>& argv, const std::string& out, const std::string& err, int timeout_seconds) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // The child leads its own process group, so kill(-pid) on timeout also reaches anything
        // the command started.
        setpgid(0, 0);
        int in = open("/dev/null", O_RDONLY);
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // 125 marks a redirection failure and 127 a failed execv, both seen by the caller as the
        // returned status.
        if (in < 0 || o < 0 || e < 0) _exit(125);
        dup2(in, 0);
        dup2(o, 1);
        dup2(e, 2);
        execv(args[0], args.data());
        _exit(127);
    }
    // Polls every 2 ms with WNOHANG rather than blocking so the deadline can be checked; a waitpid
    // error returns -1.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    int status = 0;
    while (true) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0) return -1;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            // Reported as 137 (128 + 9) however the child actually ended after the kill.
            return 128 + SIGKILL;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Exited children give their exit code, signalled ones 128 plus the signal, e.g. 143 for
    // SIGTERM.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

// Uses a fresh temporary folder for the two capture files and removes it afterwards; if no folder
// can be made, the result keeps status -1 and empty output.
CommandResult RunHere(const std::vector<std::string>& command, int timeout_seconds) {
    CommandResult r;
    const std::string folder = TempFolder();
    if (folder.empty()) return r;
    r.status = Spawn(command, folder + "/out", folder + "/err", timeout_seconds);
    r.out = ReadBytes(folder + "/out");
    r.err = ReadBytes(folder + "/err");
    std::remove((folder + "/out").c_str());
    std::remove((folder + "/err").c_str());
    rmdir(folder.c_str());
    return r;
}

SimHost::SimHost(std::string text) : text_(std::move(text)) {
    top_ = TempFolder();
    // The folder exists from now on, but the host inside work_ is only made by Build.
    work_ = top_ + "/host";
}

SimHost SimHost::FromText(const std::string& text) { return SimHost(text); }

SimHost SimHost::FromFile(const std::string& host) {
    std::string path = host;
    // A bare name is looked up in the hosts folder, e.g. "empty" becomes HOSTS_DIR/empty.host;
    // anything containing a slash is used as given. An unreadable file records a failure but still
    // returns a host with empty text.
    if (host.find('/') == std::string::npos) path = std::string(FCFW_SIM_HOSTS_DIR) + "/" + host + ".host";
    std::ifstream in(path, std::ios::binary);
    if (!in) ADD_FAILURE() << "SimHost: cannot read host " << path;
    std::stringstream text;
    text << in.rdbuf();
    return SimHost(text.str());
}

SimHost::SimHost(SimHost&& other) noexcept
    : text_(std::move(other.text_)), top_(std::move(other.top_)), work_(std::move(other.work_)), built_(other.built_) {
    // Clearing other.top_ keeps the moved-from object's destructor from deleting or reporting the
    // folder now owned here.
    other.top_.clear();
}

SimHost::~SimHost() {
    if (top_.empty()) return;
    // The folder is kept and its path printed so the log, trace and reports of the failed test can
    // be inspected.
    if (::testing::Test::HasFailure()) {
        std::fprintf(stderr, "SimHost: kept the host folder %s\n", work_.c_str());
        return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(top_, ignored);
}

SimHost& SimHost::Append(const std::string& text) {
    // Text appended after Build cannot reach the host already built, so it counts as a test
    // failure; the text is still added to text_.
    if (built_) ADD_FAILURE() << "SimHost::Append after the host was built";
    // Each piece starts on a new line so it cannot merge with the last line of the description.
    text_ += "\n" + text;
    return *this;
}

void SimHost::Build() {
    std::string host_file = top_ + "/host.txt";
    WriteBytes(host_file, text_);
    // Limited to 60 seconds; a nonzero status records a failure with the runner's stderr, yet
    // built_ is set anyway, so Run does not build a second time.
    int status = Spawn({FCFW_SIM_RUNNER, "--work", work_, "--build-only", host_file}, top_ + "/build.out",
                       top_ + "/build.err", 60);
    if (status != 0) ADD_FAILURE() << "SimHost: building the host failed: " << ReadBytes(top_ + "/build.err");
    built_ = true;
}

CommandResult SimHost::Run(const std::vector<std::string>& command, int timeout_seconds) {
    if (!built_) Build();
    // The host text file written by Build is passed again with the work folder; the command
    // follows "--" so its own options reach the command rather than the runner.
    std::vector<std::string> argv = {FCFW_SIM_RUNNER, "--work", work_, top_ + "/host.txt", "--"};
    argv.insert(argv.end(), command.begin(), command.end());
    CommandResult r;
    r.status = Spawn(argv, top_ + "/run.out", top_ + "/run.err", timeout_seconds);
    r.out = ReadBytes(top_ + "/run.out");
    r.err = ReadBytes(top_ + "/run.err");
    // Stderr starting with the "run-host: " prefix fails the test, whatever the exit status.
    if (r.err.compare(0, 10, "run-host: ") == 0) ADD_FAILURE() << "SimHost: " << r.err;
    KeepReport(command, r);
    return r;
}

// A report the program says it wrote in full (discovery status 3, the log's
// last word "done.") is copied for the schema check that runs after the
// end-to-end tests; reports broken on purpose end otherwise and are left out.
void SimHost::KeepReport(const std::vector<std::string>& command, const CommandResult& r) const {
    const char* folder = std::getenv("FCFW_TEST_REPORTS");
    const std::string report = ReportArgument(command);
    if (!folder || !*folder || report.empty() || r.status != 3 || !EndsWith(Log(), "done.\n")) return;
    struct stat st;
    // Resolved through HostPath, so a relative report is looked for in the package directory;
    // missing paths and anything but a regular file are skipped.
    if (stat(HostPath(report).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    // The counter is shared by every host in the process and the pid is added, so names stay
    // distinct across runs and test processes, e.g. the second report kept by Suite.Case in
    // process 42 is Suite.Case.42.2.xml.
    static int kept = 0;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "report";
    // A '/' would be taken as a folder separator in the file name.
    for (char& c : name)
        if (c == '/' || c == ' ') c = '_';
    WriteBytes(
        std::string(folder) + "/" + name + "." + std::to_string(getpid()) + "." + std::to_string(++kept) + ".xml",
        ReadFile(report));
}

std::string SimHost::HostPath(const std::string& path) const {
    // An empty path also counts as relative and names the package directory; absolute paths are
    // passed to PlacedPath together with work_/root.
    if (path.empty() || path[0] != '/') return PackageDir() + "/" + path;
    return PlacedPath(work_ + "/root", path);
}

std::string SimHost::Log() const { return ReadFile(paths::kLog); }
std::string SimHost::ReadFile(const std::string& path) const { return ReadBytes(HostPath(path)); }

bool SimHost::HasFile(const std::string& path) const {
    struct stat st;
    // lstat, so a symbolic link counts as present whether or not its target exists.
    if (lstat(HostPath(path).c_str(), &st) != 0) return false;
    // A whiteout (character device 0/0) is how the host hides a real path.
    return !(S_ISCHR(st.st_mode) && st.st_rdev == 0);
}

std::vector<TraceLine> SimHost::Trace() const {
    std::vector<TraceLine> lines;
    std::istringstream in(ReadBytes(work_ + "/trace.log"));
    std::string line;
    while (std::getline(in, line)) {
        // Splits at the first space, library before and call after; a line with no space is all
        // library with an empty call.
        size_t space = line.find(' ');
        lines.push_back({line.substr(0, space), space == std::string::npos ? "" : line.substr(space + 1)});
    }
    return lines;
}

std::vector<std::string> SimHost::TraceCalls(const std::string& library) const {
    std::vector<std::string> calls;
    for (const TraceLine& t : Trace())
        if (library.empty() || t.library == library) calls.push_back(t.call);
    return calls;
}

std::vector<EngineCall> SimHost::EngineCalls() const { return ParseEngineRecords(ReadBytes(work_ + "/engines.log")); }

bool SimHost::NamespacesAvailable(std::string* why) {
    // The check runs the runner with --check once per process and caches result and stderr in
    // statics; available is -1 until then, afterwards 0 or 1.
    static int available = -1;
    static std::string reason;
    if (available < 0) {
        std::string top = TempFolder();
        // Only exit status 0 counts, so a spawn failure or a check still running after 30 seconds
        // means unavailable.
        available = Spawn({FCFW_SIM_RUNNER, "--check"}, top + "/out", top + "/err", 30) == 0;
        reason = ReadBytes(top + "/err");
        std::error_code ignored;
        std::filesystem::remove_all(top, ignored);
    }
    if (why) *why = reason;
    return available == 1;
}

bool SimHost::NamespacesRequired() {
    const char* required = std::getenv("FCFW_REQUIRE_NAMESPACES");
    // Only the exact value "1" counts; "true" or "yes" do not.
    return required && std::string(required) == "1";
}

// The macro can skip or fail the test from SetUp, and then gtest does not run the test body.
void SimHostTest::SetUp() { FCFW_SIM_REQUIRE_NAMESPACES(); }

}  // namespace fcfw::sim
