/*
 * Runs the capture command. It resolves the optional package and takes the host snapshot while
 * library output is kept off standard output. It then renders the snapshot as host text through an
 * anonymizer keyed to this host's name. The text is either handed back in the Outcome or written
 * to the requested file, and a failure returns status 2 with its reason.
 */
#include "ctl/capture/capture_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "ctl/capture/anonymizer.h"
#include "ctl/capture/host_snapshot.h"
#include "ctl/capture/host_text.h"
#include "ctl/package_contents.h"
#include "ctl/stdout_guard.h"
#include "fcfw/build_info.h"

namespace fcfw::ctl {

namespace {

// UTC with a trailing Z, so the header's time does not depend on the host's time zone.
std::string UtcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string HostName() {
    char name[256] = {};
    // One byte less than the buffer is passed, so the name stays zero-terminated even if
    // truncated; on failure the empty name makes the anonymizer replace no host name.
    if (gethostname(name, sizeof name - 1) != 0) return std::string();
    return name;
}

// The capture may name serial numbers and WWNs: only its owner reads it.
bool WriteFile(const std::string& path, const std::string& text, std::string* error) {
    // O_NOFOLLOW refuses a symbolic link as the last path component, O_TRUNC drops older contents,
    // and mode 0600 applies only when the file is newly created.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        // A write interrupted by a signal is retried; a zero or failed write ends the loop with
        // the text incomplete.
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) break;
        done += static_cast<std::size_t>(wrote);
    }
    const bool complete = done == text.size();
    // errno is saved before close can change it, so an incomplete write reports the write's own
    // error.
    const int saved = errno;
    if (close(fd) != 0 || !complete) {
        *error = "cannot write " + path + ": " + std::strerror(complete ? errno : saved);
        return false;
    }
    return true;
}

}  // namespace

Outcome RunCapture(const CaptureRequest& request) {
    std::string package;
    if (!request.package.empty()) {
        std::string error;
        if (!ResolvePackage(request.package, &package, &error)) return Failed(2, error);
    }
    capture::HostSnapshot host;
    {
        // What the libraries print must not end up in the host file.
        const StdoutToStderr guard;
        host = capture::TakeSnapshot(package);
    }
    capture::Anonymizer anonymizer(request.anonymize, HostName());
    const std::string text = capture::HostText(host, {FCFW_VERSION, UtcNow()}, &anonymizer);
    Outcome outcome;
    // With no file named, the text is returned in the outcome for the caller to print, and nothing
    // is written here.
    if (request.output.empty() || request.output == "-") {
        outcome.text = text;
        return outcome;
    }
    std::string error;
    if (!WriteFile(request.output, text, &error)) return Failed(2, error);
    return outcome;
}

}  // namespace fcfw::ctl
