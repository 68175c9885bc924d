// The stand-in vendor library's state: the host fixture found beside the
// library, the adapters this library serves, its open handles and the trace.
#pragma once

#include <map>
#include <string>

#include "sim/host/host_description.h"

namespace fcfw::sim {

class StandinState {
public:
    // Reads "<library path>.fixture" for the library that contains this code.
    StandinState();
    ~StandinState();
    StandinState(const StandinState&) = delete;
    StandinState& operator=(const StandinState&) = delete;

    // Appends "<library path> <text>" to the trace file, if there is one.
    void Trace(const std::string& text) const;

    bool Fails(const std::string& what, const AdapterSpec* adapter = nullptr, int port = -1) const;

    uint32_t AdapterCount() const { return uint32_t(adapters_.size()); }
    const AdapterSpec* Adapter(uint32_t index) const { return index < adapters_.size() ? adapters_[index] : nullptr; }
    // Index of the first served adapter with this FC-HBA name, or -1.
    int FindByName(const char* name) const;
    const LibrarySpec* Library() const { return library_; }

    // Handles are per family ("HBA" or "VBXFC"), counted per open.
    uint32_t Open(const std::string& family, int index);
    // The adapter of an open handle, or null.
    const AdapterSpec* ByHandle(const std::string& family, uint32_t handle) const;
    bool Close(const std::string& family, uint32_t handle);

private:
    std::string self_;
    HostDescription host_;
    const LibrarySpec* library_ = nullptr;
    std::vector<const AdapterSpec*> adapters_;
    std::map<std::string, std::map<uint32_t, int>> open_;  // family -> handle -> opens
};

// The one state of this library, created when the library is loaded.
StandinState& State();

// The adapter record as the library reports it (unterminated fields applied).
HbaAdapterAttributes ReportedAttributes(const AdapterSpec& adapter);

std::string Hex(uint32_t value);
std::string QuotedName(const char* text);  // "\"text\"", or null

// Copies an adapter's FC-HBA name into a 256-character buffer.
void CopyAdapterName(const AdapterSpec& adapter, char* name);

}  // namespace fcfw::sim
