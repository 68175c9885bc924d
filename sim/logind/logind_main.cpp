// sim-logind: a stand-in for systemd-logind's Inhibit call, for tests on a
// private system bus.
//
//     sim-logind SOCKET RECORD MODE
//
// Connects to the bus listening at SOCKET, takes the name
// org.freedesktop.login1 and serves org.freedesktop.login1.Manager.Inhibit
// on /org/freedesktop/login1. MODE says how it answers: "answer" (a pipe's
// write end, as logind does), "error" (an access-denied error) or "silent"
// (never). Each call is appended to RECORD as
//
//     inhibit<TAB>WHAT<TAB>WHO<TAB>WHY<TAB>MODE
//
// and, once every holder of an answered descriptor has closed it,
//
//     release<TAB>WHO
//
// "ready" on standard output says the name is taken. It serves until killed.
#include <fcntl.h>
#include <poll.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Held {
    int fd;
    std::string who;
};

struct Service {
    std::string record;
    std::string mode;
    std::vector<Held> held;                   // read ends of answered descriptors
    std::vector<sd_bus_message*> unanswered;  // calls left without an answer
};

void Record(const Service& service, const std::string& line) {
    int fd = open(service.record.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::string text = line + "\n";
    if (write(fd, text.data(), text.size()) != ssize_t(text.size())) std::perror("sim-logind: record");
    close(fd);
}

int Inhibit(sd_bus_message* call, void* data, sd_bus_error* error) {
    Service& service = *static_cast<Service*>(data);
    const char *what, *who, *why, *mode;
    int r = sd_bus_message_read(call, "ssss", &what, &who, &why, &mode);
    if (r < 0) return r;
    Record(service, std::string("inhibit\t") + what + "\t" + who + "\t" + why + "\t" + mode);
    if (service.mode == "error")
        return sd_bus_error_set(error, SD_BUS_ERROR_ACCESS_DENIED, "inhibiting is not allowed here");
    if (service.mode == "silent") {
        service.unanswered.push_back(sd_bus_message_ref(call));
        return 1;
    }
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return -errno;
    r = sd_bus_reply_method_return(call, "h", ends[1]);  // the reply carries a copy
    close(ends[1]);
    if (r < 0) {
        close(ends[0]);
        return r;
    }
    service.held.push_back({ends[0], who});
    return 1;
}

const sd_bus_vtable kManager[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Inhibit", "ssss", "h", Inhibit, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

// Waits for the bus or a held descriptor; records the descriptors whose
// holders have all closed them.
bool Wait(sd_bus* bus, Service& service) {
    std::vector<pollfd> fds;
    fds.push_back({sd_bus_get_fd(bus), static_cast<short>(sd_bus_get_events(bus)), 0});
    for (const Held& h : service.held) fds.push_back({h.fd, POLLIN, 0});
    uint64_t usec = 0;
    int timeout = -1;
    if (sd_bus_get_timeout(bus, &usec) > 0 && usec != UINT64_MAX) timeout = 100;
    if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) return false;
    for (std::size_t i = fds.size() - 1; i >= 1; --i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
        Record(service, "release\t" + service.held[i - 1].who);
        close(service.held[i - 1].fd);
        service.held.erase(service.held.begin() + static_cast<long>(i - 1));
    }
    return true;
}

int Serve(sd_bus* bus, Service& service) {
    sd_bus_slot* slot = nullptr;
    int r = sd_bus_add_object_vtable(bus, &slot, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", kManager,
                                     &service);
    if (r >= 0) r = sd_bus_request_name(bus, "org.freedesktop.login1", 0);
    if (r < 0) {
        std::fprintf(stderr, "sim-logind: cannot serve: %s\n", std::strerror(-r));
        sd_bus_slot_unref(slot);
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    while (true) {
        while ((r = sd_bus_process(bus, nullptr)) > 0) {
        }
        if (r < 0 || !Wait(bus, service)) break;
    }
    sd_bus_slot_unref(slot);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: sim-logind SOCKET RECORD answer|error|silent\n");
        return 2;
    }
    Service service{argv[2], argv[3], {}, {}};
    sd_bus* bus = nullptr;
    const std::string address = std::string("unix:path=") + argv[1];
    int r = sd_bus_new(&bus);
    if (r >= 0) r = sd_bus_set_address(bus, address.c_str());
    if (r >= 0) r = sd_bus_set_bus_client(bus, 1);
    if (r >= 0) r = sd_bus_start(bus);
    const int status = r < 0 ? 1 : Serve(bus, service);
    if (r < 0) std::fprintf(stderr, "sim-logind: cannot connect to %s: %s\n", argv[1], std::strerror(-r));
    for (sd_bus_message* m : service.unanswered) sd_bus_message_unref(m);
    for (const Held& h : service.held) close(h.fd);
    sd_bus_flush_close_unref(bus);
    return status;
}
