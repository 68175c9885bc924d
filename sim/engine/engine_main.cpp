// Stand-in flash engine ("qvqlafwupdate", "bcu", ...): records how it was
// started (arguments, working directory, open descriptors), writes its
// configured output and ends with its configured exit code or signal. Its
// configuration ".<name>.sim" lies beside the executable.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "sim/host/engine_record.h"
#include "sim/host/host_description.h"

namespace {

std::string ReadLink(const std::string& path) {
    char buffer[PATH_MAX];
    // One byte of the buffer is held back, and the string is built from the length readlink
    // returns, because readlink adds no terminator. A failed read gives an empty string.
    ssize_t n = readlink(path.c_str(), buffer, sizeof buffer - 1);
    return n < 0 ? std::string() : std::string(buffer, size_t(n));
}

std::string OpenDescriptors() {
    std::string out;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return out;
    int own = dirfd(dir);
    // Only descriptors 0 to 63 are checked, and a failing fcntl(F_GETFD) means the descriptor is
    // closed. The directory stream's own descriptor is skipped, so the list shows only what the
    // engine inherited.
    for (int fd = 0; fd < 64; ++fd) {
        if (fd == own || fcntl(fd, F_GETFD) < 0) continue;
        out += fcfw::sim::EngineFdLine(fd, ReadLink("/proc/self/fd/" + std::to_string(fd)));
    }
    closedir(dir);
    return out;
}

void WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        // A failed or zero-length write drops the rest of the text without reporting it.
        if (n <= 0) return;
        done += size_t(n);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string exe = ReadLink("/proc/self/exe");
    size_t slash = exe.rfind('/');
    std::string name = exe.substr(slash + 1);
    // The configuration sits beside the executable as ".NAME.sim", so "/opt/x/bcu" reads
    // "/opt/x/.bcu.sim".
    std::ifstream in(exe.substr(0, slash + 1) + "." + name + ".sim");
    std::stringstream text;
    text << in.rdbuf();
    fcfw::sim::HostDescription config;
    std::string error;
    // Exit status 126 covers a configuration that is missing, unreadable, unparsable or has no
    // engine. Only the first engine in the file is used.
    if (!in || !fcfw::sim::ParseHost(text.str(), config, error) || config.engines.empty()) {
        std::fprintf(stderr, "%s (stand-in): no usable configuration beside %s %s\n", name.c_str(), exe.c_str(),
                     error.c_str());
        return 126;
    }
    const fcfw::sim::EngineSpec& engine = config.engines.front();

    std::string record = fcfw::sim::EngineRecordStart(name, ReadLink("/proc/self/cwd"));
    for (int i = 1; i < argc; ++i) record += fcfw::sim::EngineArgLine(argv[i]);
    record += OpenDescriptors();
    record +=
        fcfw::sim::EngineEndLine(engine.signal ? "signal" : "exit", engine.signal ? engine.signal : engine.exit_code);
    // The record is appended before any output is written or any signal raised, so an engine that
    // dies still leaves its record. If the file cannot be opened, the record is dropped.
    int records = open(config.records_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (records >= 0) {
        WriteAll(records, record);
        close(records);
    }

    WriteAll(1, engine.out);
    WriteAll(2, engine.err);
    // Descriptor 3 gets the fd3 text only when the caller left it open.
    if (fcntl(3, F_GETFD) >= 0) WriteAll(3, engine.fd3);
    if (engine.signal) {
        // Restoring the default action means an ignored disposition inherited across exec cannot
        // stop raise from ending the process. If the signal's default does not kill, the
        // configured exit code is returned.
        signal(engine.signal, SIG_DFL);
        raise(engine.signal);
    }
    return engine.exit_code;
}
