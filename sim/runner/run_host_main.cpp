// sim-host: builds a simulated host and runs a command on it (the engine of
// sim/run-host; see docs/simulator.md).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sim/host/host_description.h"
#include "sim/runner/file_util.h"
#include "sim/runner/host_namespace.h"
#include "sim/runner/host_plan.h"
#include "sim/runner/host_view.h"

#ifndef FCFW_SIM_HOSTS_DIR
#define FCFW_SIM_HOSTS_DIR ""
#endif

namespace {

using namespace fcfw::sim;

constexpr int kRunnerError = 125;
constexpr int kNoNamespace = 124;

int Usage() {
    std::fprintf(stderr,
                 "usage: run-host [--work DIR] HOST -- COMMAND [ARG...]\n"
                 "       run-host [--work DIR] --build-only HOST\n"
                 "       run-host --check\n"
                 "HOST is a host file, or the name of one in %s.\n",
                 FCFW_SIM_HOSTS_DIR);
    return kRunnerError;
}

int Error(const std::string& what) {
    std::fprintf(stderr, "run-host: %s\n", what.c_str());
    return kRunnerError;
}

std::string ToolsDir() {
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return ".";
    exe[n] = '\0';
    return Dirname(exe);
}

std::string HostFile(const std::string& host) {
    if (host.find('/') != std::string::npos || Exists(host)) return host;
    std::string named = std::string(FCFW_SIM_HOSTS_DIR) + "/" + host + ".host";
    return Exists(named) ? named : host;
}

// The namespace test runs in a child so that the caller stays outside.
int Check() {
    pid_t pid = fork();
    if (pid == 0) {
        std::string why;
        if (EnterPrivateNamespace(why)) _exit(0);
        std::fprintf(stderr, "run-host: %s\n", why.c_str());
        _exit(kNoNamespace);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0) return Error("cannot fork");
    return WIFEXITED(status) ? WEXITSTATUS(status) : kNoNamespace;
}

// Files of the build laid over the real machine's (the 32-bit build's
// system libraries), when it has them.
std::string Sysroot() {
    std::string sysroot = ToolsDir() + "/sysroot";
    return Exists(sysroot) ? sysroot : std::string();
}

// In the private namespace: builds the view, runs the command in it and
// returns its status.
int RunInView(const HostPlan& plan, char** command) {
    std::string why;
    if (!EnterPrivateNamespace(why)) {
        std::fprintf(stderr, "run-host: %s\n", why.c_str());
        return kNoNamespace;
    }
    HostView view(plan, Sysroot());
    if (!view.Build(why)) return Error(why);
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) return Error("cannot fork");
    if (pid == 0) {
        if (!view.Enter(why)) {
            std::fprintf(stderr, "run-host: %s\n", why.c_str());
            _exit(kRunnerError);
        }
        execvp(command[0], command);
        std::fprintf(stderr, "run-host: cannot run %s: %s\n", command[0], std::strerror(errno));
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return Error("lost the command");
    view.Finish();
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The namespace lives in a child that passes the status on before it ends:
// a namespace with overlays is taken down slowly (the kernel waits about a
// tenth of a second), and nobody needs to wait for that.
int RunCommand(const HostPlan& plan, char** command) {
    RemoveStaleScratch(plan);
    int report[2];
    if (pipe(report) != 0) return Error("cannot create a pipe");
    pid_t keeper = fork();
    if (keeper < 0) return Error("cannot fork");
    if (keeper == 0) {
        close(report[0]);
        unsigned char status = static_cast<unsigned char>(RunInView(plan, command));
        std::fflush(nullptr);
        // Let go of the caller's output before the slow part.
        int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        if (write(report[1], &status, 1) != 1) _exit(kRunnerError);
        _exit(0);
    }
    close(report[1]);
    unsigned char status = 0;
    ssize_t n;
    while ((n = read(report[0], &status, 1)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (n != 1) {
        waitpid(keeper, nullptr, 0);
        return Error("the namespace keeper died");
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::string work, host_arg;
    bool build_only = false;
    int i = 1;
    for (; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--check") return Check();
        if (a == "--work" && i + 1 < argc)
            work = argv[++i];
        else if (a == "--build-only")
            build_only = true;
        else if (a == "--")
            break;
        else if (a.compare(0, 2, "--") == 0 || !host_arg.empty())
            return Usage();
        else
            host_arg = a;
    }
    char** command = i < argc ? argv + i + 1 : nullptr;
    if (host_arg.empty() || (!build_only && (!command || !*command))) return Usage();

    std::string text, why;
    std::string host_file = HostFile(host_arg);
    if (!ReadFile(host_file, text)) return Error("cannot read host " + host_file);
    HostDescription host;
    if (!ParseHost(text, host, why)) return Error(host_file + ": " + why);

    if (work.empty()) {
        char temp[] = "/tmp/fcfw-sim.XXXXXX";
        if (!mkdtemp(temp)) return Error("cannot create a host folder in /tmp");
        work = temp;
        std::fprintf(stderr, "run-host: host folder %s\n", work.c_str());
    }
    char resolved[4096];
    if (!MakeDirs(work, why)) return Error(why);
    if (!realpath(work.c_str(), resolved)) return Error("cannot resolve " + work);
    HostPlan plan = PlanHost(host, resolved);

    // A host folder is built once; later commands on it see what earlier ones left.
    std::string built;
    if (ReadFile(plan.work + "/host.host", built)) {
        if (built != text) return Error(plan.work + " holds another host");
    } else if (!BuildHost(text, host, ToolsDir(), plan, why)) {
        return Error(why);
    }
    if (build_only) return 0;
    return RunCommand(plan, command);
}
