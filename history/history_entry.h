// One entry of the update history: what a run was asked, what it found and
// decided, which flash engine it ran and how it ended.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fcfw::history {

// One firmware item of an adapter: the version the adapter had, the one
// the package carries and what an install does with it.
struct HistoryItem {
    std::string type;
    std::string active_version;
    std::string version;
    std::string action;
};

// Where the vendor identity puts an adapter (it gives no device number).
struct HistoryPciLocation {
    unsigned domain = 0;
    unsigned bus = 0;
    unsigned function = 0;
};

struct HistoryAdapter {
    std::string name;
    std::string serial_number;
    std::string node_wwn;
    std::vector<std::string> port_wwns;
    std::optional<HistoryPciLocation> pci_location;
    std::string device_id;  // the PCI identity the reference file is matched against
    std::string model;
    std::vector<HistoryItem> items;
};

// The flash engine a run started: its exit code, or the signal that ended
// it; neither while it runs (or when the run never saw it end).
struct HistoryEngine {
    std::string command;
    std::optional<int> exit_code;
    std::optional<int> signal;
};

struct HistoryEntry {
    std::int64_t id = 0;
    std::string program;
    std::string version;
    std::string command_line;
    std::string package;                          // the working directory
    std::optional<std::string> reference_sha256;  // none when the reference file could not be read
    std::string started;                          // UTC, ISO 8601
    std::optional<std::string> ended;             // none while unfinished
    std::optional<int> exit_status;
    std::optional<HistoryEngine> engine;
    std::vector<HistoryAdapter> adapters;

    bool Finished() const { return ended.has_value(); }
};

}  // namespace fcfw::history
