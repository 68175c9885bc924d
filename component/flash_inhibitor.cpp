#include "component/flash_inhibitor.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "paths/host_paths.h"

namespace fcfw::component {

namespace {

// A bus that answers at all answers at once; a stuck one must not hold up
// the flash for longer than this.
constexpr uint64_t kAnswerTimeoutUsec = 2 * 1000 * 1000;

const char kWhy[] = "Flashing adapter firmware; an interrupted flash can leave an adapter unusable";

// libsystemd is loaded only for the flash, so that the programs start on
// hosts without it (and need nothing beyond the C library and libxml2).
class SdBus {
public:
    SdBus() : handle_(dlopen("libsystemd.so.0", RTLD_NOW | RTLD_LOCAL)) {
        ok_ = handle_ && Find(new_, "sd_bus_new") && Find(set_address, "sd_bus_set_address") &&
              Find(set_bus_client, "sd_bus_set_bus_client") && Find(start, "sd_bus_start") &&
              Find(new_method_call, "sd_bus_message_new_method_call") && Find(append, "sd_bus_message_append") &&
              Find(call, "sd_bus_call") && Find(read, "sd_bus_message_read") &&
              Find(close_unref, "sd_bus_flush_close_unref") && Find(message_unref, "sd_bus_message_unref") &&
              Find(error_free, "sd_bus_error_free");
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
    decltype(&sd_bus_message_new_method_call) new_method_call = nullptr;
    decltype(&sd_bus_message_append) append = nullptr;
    decltype(&sd_bus_call) call = nullptr;
    decltype(&sd_bus_message_read) read = nullptr;
    decltype(&sd_bus_flush_close_unref) close_unref = nullptr;
    decltype(&sd_bus_message_unref) message_unref = nullptr;
    decltype(&sd_bus_error_free) error_free = nullptr;

private:
    template <typename Function>
    bool Find(Function& function, const char* name) {
        function = reinterpret_cast<Function>(dlsym(handle_, name));
        return function != nullptr;
    }

    void* handle_;
    bool ok_ = false;
};

// The owners release what sd-bus handed out, on every path.
struct BusOwner {
    const SdBus& sd;
    sd_bus* bus = nullptr;
    ~BusOwner() {
        if (bus) sd.close_unref(bus);
    }
};

struct MessageOwner {
    const SdBus& sd;
    sd_bus_message* message = nullptr;
    ~MessageOwner() {
        if (message) sd.message_unref(message);
    }
};

struct ErrorOwner {
    const SdBus& sd;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    ~ErrorOwner() { sd.error_free(&error); }
};

// The system bus at its fixed address, whatever the environment says.
bool OpenSystemBus(const SdBus& sd, BusOwner& owner) {
    static const char kAddress[] = "unix:path=";
    char address[sizeof kAddress + sizeof paths::kSystemBusSocket];
    std::snprintf(address, sizeof address, "%s%s", kAddress, paths::kSystemBusSocket);
    return sd.new_(&owner.bus) >= 0 && sd.set_address(owner.bus, address) >= 0 &&
           sd.set_bus_client(owner.bus, 1) >= 0 && sd.start(owner.bus) >= 0;
}

// The block's descriptor, owned by the caller; -1 when there is none.
int TakeBlock(const SdBus& sd, const char* who) {
    BusOwner bus{sd};
    if (!OpenSystemBus(sd, bus)) return -1;
    MessageOwner call{sd}, reply{sd};
    ErrorOwner error{sd};
    if (sd.new_method_call(bus.bus, &call.message, "org.freedesktop.login1", "/org/freedesktop/login1",
                           "org.freedesktop.login1.Manager", "Inhibit") < 0 ||
        sd.append(call.message, "ssss", "shutdown:sleep", who, kWhy, "block") < 0 ||
        sd.call(bus.bus, call.message, kAnswerTimeoutUsec, &error.error, &reply.message) < 0)
        return -1;
    int fd = -1;
    if (sd.read(reply.message, "h", &fd) < 0 || fd < 0) return -1;
    // The reply owns the descriptor it carries.
    return fcntl(fd, F_DUPFD_CLOEXEC, 3);
}

}  // namespace

FlashInhibitor::FlashInhibitor(const std::string& who) noexcept {
    const SdBus sd;
    if (sd.Loaded()) fd_ = TakeBlock(sd, who.c_str());
}

FlashInhibitor::~FlashInhibitor() {
    if (fd_ >= 0) close(fd_);
}

}  // namespace fcfw::component
