#include "component/flash/flash_inhibitor.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "paths/host_paths.h"

namespace fcfw::component {

namespace {

// A bus that answers at all answers at once; a stuck one must not hold up
// the flash for longer than this, from connecting to the answer.
constexpr std::chrono::microseconds kAnswerTimeout(2 * 1000 * 1000);

const char kWhy[] = "Flashing adapter firmware; an interrupted flash can leave an adapter unusable";

// libsystemd is loaded only for the flash, so that the programs start on
// hosts without it (and need nothing beyond the C library and libxml2).
class SdBus {
public:
    SdBus() : handle_(dlopen("libsystemd.so.0", RTLD_NOW | RTLD_LOCAL)) {
        ok_ = handle_ && Find(new_, "sd_bus_new") && Find(set_address, "sd_bus_set_address") &&
              Find(set_bus_client, "sd_bus_set_bus_client") && Find(start, "sd_bus_start") &&
              Find(new_method_call, "sd_bus_message_new_method_call") && Find(append, "sd_bus_message_append") &&
              Find(call_async, "sd_bus_call_async") && Find(process, "sd_bus_process") && Find(wait, "sd_bus_wait") &&
              Find(is_method_error, "sd_bus_message_is_method_error") && Find(read, "sd_bus_message_read") &&
              Find(message_unref, "sd_bus_message_unref") && Find(close, "sd_bus_close") && Find(unref, "sd_bus_unref");
        // Without it (libsystemd before 240) the greeting's time limit comes from the environment.
        if (ok_) Find(set_method_call_timeout, "sd_bus_set_method_call_timeout");
    }
    ~SdBus() {
        if (handle_) dlclose(handle_);
    }
    SdBus(const SdBus&) = delete;
    SdBus& operator=(const SdBus&) = delete;

    bool Loaded() const { return ok_; }

    decltype(&sd_bus_new) new_ = nullptr;
    decltype(&sd_bus_set_address) set_address = nullptr;
    decltype(&sd_bus_set_bus_client) set_bus_client = nullptr;
    decltype(&sd_bus_start) start = nullptr;
    decltype(&sd_bus_set_method_call_timeout) set_method_call_timeout = nullptr;  // may be missing
    decltype(&sd_bus_message_new_method_call) new_method_call = nullptr;
    decltype(&sd_bus_message_append) append = nullptr;
    decltype(&sd_bus_call_async) call_async = nullptr;
    decltype(&sd_bus_process) process = nullptr;
    decltype(&sd_bus_wait) wait = nullptr;
    decltype(&sd_bus_message_is_method_error) is_method_error = nullptr;
    decltype(&sd_bus_message_read) read = nullptr;
    decltype(&sd_bus_message_unref) message_unref = nullptr;
    decltype(&sd_bus_close) close = nullptr;
    decltype(&sd_bus_unref) unref = nullptr;

private:
    template <typename Function>
    bool Find(Function& function, const char* name) {
        function = reinterpret_cast<Function>(dlsym(handle_, name));
        return function != nullptr;
    }

    void* handle_;
    bool ok_ = false;
};

// Closed without flushing: flushing waits for a greeting a hung bus never
// sends, and nothing is left to send once the answer is in (or too late).
struct BusOwner {
    const SdBus& sd;
    sd_bus* bus = nullptr;
    ~BusOwner() {
        if (!bus) return;
        sd.close(bus);
        sd.unref(bus);
    }
};

struct MessageOwner {
    const SdBus& sd;
    sd_bus_message* message = nullptr;
    ~MessageOwner() {
        if (message) sd.message_unref(message);
    }
};

struct Answer {
    const SdBus& sd;
    bool in = false;
    int fd = -1;  // our own copy of the block's descriptor
};

int OnAnswer(sd_bus_message* reply, void* data, sd_bus_error*) {
    Answer& answer = *static_cast<Answer*>(data);
    answer.in = true;
    int fd = -1;
    // The reply owns the descriptor it carries.
    if (answer.sd.is_method_error(reply, nullptr) == 0 && answer.sd.read(reply, "h", &fd) >= 0 && fd >= 0)
        answer.fd = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    return 1;
}

// The system bus at its fixed address, whatever the environment says.
bool OpenSystemBus(const SdBus& sd, BusOwner& owner) {
    static const char kAddress[] = "unix:path=";
    char address[sizeof kAddress + sizeof paths::kSystemBusSocket];
    std::snprintf(address, sizeof address, "%s%s", kAddress, paths::kSystemBusSocket);
    if (sd.new_(&owner.bus) < 0 || sd.set_address(owner.bus, address) < 0 || sd.set_bus_client(owner.bus, 1) < 0)
        return false;
    if (sd.set_method_call_timeout && sd.set_method_call_timeout(owner.bus, kAnswerTimeout.count()) < 0) return false;
    return sd.start(owner.bus) >= 0;
}

bool SendInhibit(const SdBus& sd, sd_bus* bus, const char* who, Answer& answer) {
    MessageOwner call{sd};
    return sd.new_method_call(bus, &call.message, "org.freedesktop.login1", "/org/freedesktop/login1",
                              "org.freedesktop.login1.Manager", "Inhibit") >= 0 &&
           sd.append(call.message, "ssss", "shutdown:sleep", who, kWhy, "block") >= 0 &&
           sd.call_async(bus, nullptr, call.message, OnAnswer, &answer, kAnswerTimeout.count()) >= 0;
}

// Runs the connection (greeting, authentication, call) until the answer is
// in or the time is up. sd_bus_call would wait for the greeting without limit.
void AwaitAnswer(const SdBus& sd, sd_bus* bus, const Answer& answer) {
    const auto deadline = std::chrono::steady_clock::now() + kAnswerTimeout;
    while (!answer.in) {
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        const int r = sd.process(bus, nullptr);
        if (r < 0) return;
        if (r > 0) continue;
        // A signal fcfw defers while it flashes does not cost the block.
        const int w = sd.wait(bus, static_cast<uint64_t>(left.count()));
        if (w < 0 && w != -EINTR) return;
    }
}

// The block's descriptor, owned by the caller; -1 when there is none.
int TakeBlock(const SdBus& sd, const char* who) {
    Answer answer{sd};
    {
        BusOwner bus{sd};
        if (OpenSystemBus(sd, bus) && SendInhibit(sd, bus.bus, who, answer)) AwaitAnswer(sd, bus.bus, answer);
    }
    return answer.fd;
}

// Loading libsystemd costs milliseconds; a host without the bus is spared it.
bool SystemBusThere() {
    struct stat st;
    return stat(paths::kSystemBusSocket, &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace

FlashInhibitor::FlashInhibitor(const std::string& who) noexcept {
    if (!SystemBusThere()) return;
    const SdBus sd;
    if (sd.Loaded()) fd_ = TakeBlock(sd, who.c_str());
}

FlashInhibitor::~FlashInhibitor() {
    if (fd_ >= 0) close(fd_);
}

}  // namespace fcfw::component
