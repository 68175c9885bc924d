#include "vendor_fixture.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstring>

namespace vendor_test {

namespace {

template <std::size_t N>
void Fill(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

std::vector<std::string> g_commands;
int g_status = 0;

int RecordCommand(const char* command) {
    g_commands.emplace_back(command);
    return std::strncmp(command, "chmod ", 6) == 0 ? 0 : g_status;
}

}  // namespace

DiscoveredAdapter Adapter(const std::string& pci_id, const std::string& subsystem_id, const std::string& model,
                          const std::string& option_rom) {
    DiscoveredAdapter adapter;
    Fill(adapter.PciId, pci_id);
    Fill(adapter.SubsystemId, subsystem_id);
    Fill(adapter.Model, model);
    Fill(adapter.OptionROMVersion, option_rom);
    return adapter;
}

ReferenceDevice Reference(const std::wstring& device_id, const std::wstring& bios, const std::wstring& firmware,
                          const std::wstring& model, const std::wstring& duration) {
    ReferenceDevice device;
    device.device_id = device_id;
    device.bios = bios;
    device.firmware = firmware;
    device.model = model;
    device.duration = duration;
    return device;
}

FakeShell::FakeShell(int status) {
    g_commands.clear();
    g_status = status;
    previous_ = SetShellRunner(RecordCommand);
}

FakeShell::~FakeShell() { SetShellRunner(previous_); }

const std::vector<std::string>& FakeShell::Commands() const { return g_commands; }

int ExitedWith(int code) { return W_EXITCODE(code, 0); }

int KilledBy(int signal) { return W_EXITCODE(0, signal); }

}  // namespace vendor_test
