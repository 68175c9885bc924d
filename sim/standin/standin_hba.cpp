// The FC-HBA version-1 handlers of the stand-in library and the table that
// HBA_RegisterLibrary fills with them.
#include <cstring>
#include <string>

#include "sim/host/record_fields.h"
#include "sim/standin/standin_entry_points.h"
#include "sim/standin/standin_state.h"

namespace fcfw::sim {

namespace {

uint32_t GetVersion() {
    uint32_t version = State().Fails("version") ? 0 : State().Library() ? State().Library()->version : 1;
    State().Trace("HBA_GetVersion() -> " + std::to_string(version));
    return version;
}

HbaStatus LoadLibrary() {
    // Only the status changes here: no state is created or reset, so a load failure comes purely
    // from the fixture's "load" rule.
    HbaStatus status = State().Fails("load") ? kHbaStatusError : kHbaStatusOk;
    State().Trace("HBA_LoadLibrary() -> " + std::to_string(status));
    return status;
}

HbaStatus FreeLibrary() {
    State().Trace("HBA_FreeLibrary() -> 0");
    return kHbaStatusOk;
}

uint32_t GetNumberOfAdapters() {
    uint32_t n = State().AdapterCount();
    State().Trace("HBA_GetNumberOfAdapters() -> " + std::to_string(n));
    return n;
}

HbaStatus GetAdapterName(uint32_t index, char* name) {
    const AdapterSpec* adapter = State().Adapter(index);
    // An index past the served adapters gives IllegalIndex before any failure rule is checked. A
    // "name" rule may be scoped to this adapter alone.
    HbaStatus status = !adapter                         ? kHbaStatusIllegalIndex
                       : State().Fails("name", adapter) ? kHbaStatusError
                                                        : kHbaStatusOk;
    if (status == kHbaStatusOk) CopyAdapterName(*adapter, name);
    State().Trace("HBA_GetAdapterName(" + std::to_string(index) + ") -> " + std::to_string(status) +
                  (status == kHbaStatusOk ? " " + QuotedName(adapter->name.c_str()) : ""));
    return status;
}

HbaHandle OpenAdapter(char* name) {
    int index = State().FindByName(name);
    HbaHandle handle = 0;
    // An unknown or null name, or an "open" failure, leaves the handle at 0. Every successful open
    // of one adapter returns the same handle and adds one to its open count. For example, with
    // handle_base 0x100, index 2 gives 0x102 each time.
    if (index >= 0 && !State().Fails("open", State().Adapter(uint32_t(index)))) handle = State().Open("HBA", index);
    State().Trace("HBA_OpenAdapter(" + QuotedName(name) + ") -> " + Hex(handle));
    return handle;
}

void CloseAdapter(HbaHandle handle) {
    bool known = State().Close("HBA", handle);
    // Closing a handle that is not open is only traced as "not open". A handle stays valid until
    // it has had as many closes as opens.
    State().Trace("HBA_CloseAdapter(" + Hex(handle) + ")" + (known ? "" : " -> not open"));
}

HbaStatus GetAdapterAttributes(HbaHandle handle, HbaAdapterAttributes* attributes) {
    // Only the HBA family is searched, so a handle is accepted only while the same number is open
    // through HBA_OpenAdapter.
    const AdapterSpec* adapter = State().ByHandle("HBA", handle);
    HbaStatus status = !adapter                               ? kHbaStatusInvalidHandle
                       : State().Fails("attributes", adapter) ? kHbaStatusError
                                                              : kHbaStatusOk;
    if (status == kHbaStatusOk) *attributes = ReportedAttributes(*adapter);
    State().Trace("HBA_GetAdapterAttributes(" + Hex(handle) + ") -> " + std::to_string(status));
    return status;
}

// The port of an open adapter, or the status that says why there is none.
HbaStatus FindPort(const char* call, HbaHandle handle, uint32_t port, const PortSpec** found) {
    // Checks run in order: handle, then port range, then a failure rule matching this call name,
    // adapter and port number. On any failure *found is null, so callers test the pointer.
    const AdapterSpec* adapter = State().ByHandle("HBA", handle);
    HbaStatus status = !adapter                                  ? kHbaStatusInvalidHandle
                       : port >= adapter->ports.size()           ? kHbaStatusIllegalIndex
                       : State().Fails(call, adapter, int(port)) ? kHbaStatusError
                                                                 : kHbaStatusOk;
    *found = status == kHbaStatusOk ? &adapter->ports[port] : nullptr;
    return status;
}

HbaStatus GetAdapterPortAttributes(HbaHandle handle, uint32_t port, HbaPortAttributes* attributes) {
    const PortSpec* p = nullptr;
    HbaStatus status = FindPort("port-attributes", handle, port, &p);
    if (p) {
        *attributes = p->attributes;
        // When the fixture gives a port no node WWN, the port reports its adapter's. The lookup
        // cannot be null here because FindPort already found the handle open.
        if (!p->node_wwn_set) attributes->NodeWWN = State().ByHandle("HBA", handle)->attributes.NodeWWN;
        // FillUnterminated works on the caller's copy, so the fixture's port record is left
        // unchanged for later calls.
        for (const std::string& field : p->unterminated) FillUnterminated(PortTextField(*attributes, field));
    }
    State().Trace("HBA_GetAdapterPortAttributes(" + Hex(handle) + ", " + std::to_string(port) + ") -> " +
                  std::to_string(status));
    return status;
}

HbaStatus GetPortStatistics(HbaHandle handle, uint32_t port, HbaPortStatistics* statistics) {
    const PortSpec* p = nullptr;
    HbaStatus status = FindPort("statistics", handle, port, &p);
    if (p) *statistics = p->statistics;
    State().Trace("HBA_GetPortStatistics(" + Hex(handle) + ", " + std::to_string(port) + ") -> " +
                  std::to_string(status));
    return status;
}

// Slots 10 to 23 exist only to give the table its size; a call shows in the trace.
void UnusedSlot() { State().Trace("unused-slot-called"); }

}  // namespace

HbaStatus RegisterEntryPoints(HbaEntryPoints* table) {
    if (State().Fails("register")) {
        State().Trace("HBA_RegisterLibrary() -> 1");
        return kHbaStatusError;
    }
    // Value-initialised, so any slot not set below stays null.
    HbaEntryPoints t{};
    // Slots are addressed by number through their bytes: they differ in type.
    const HbaUnusedFn unused = &UnusedSlot;
    const HbaUnusedFn none = nullptr;
    // Writes one pointer-sized value at slot × pointer-size bytes into the table; with 8-byte
    // pointers, slot 12 starts at byte 96. This relies on every slot being one function pointer,
    // laid out with no padding.
    auto set_slot = [&t](int slot, const HbaUnusedFn& fn) {
        std::memcpy(reinterpret_cast<char*>(&t) + size_t(slot) * sizeof fn, &fn, sizeof fn);
    };
    for (int slot = 10; slot < 24; ++slot) set_slot(slot, unused);
    t.GetVersionHandler = &GetVersion;
    t.LoadLibraryHandler = &LoadLibrary;
    t.FreeLibraryHandler = &FreeLibrary;
    t.GetNumberOfAdaptersHandler = &GetNumberOfAdapters;
    t.GetAdapterNameHandler = &GetAdapterName;
    t.OpenAdapterHandler = &OpenAdapter;
    t.CloseAdapterHandler = &CloseAdapter;
    t.GetAdapterAttributesHandler = &GetAdapterAttributes;
    t.GetAdapterPortAttributesHandler = &GetAdapterPortAttributes;
    t.GetPortStatisticsHandler = &GetPortStatistics;
    // This runs after every handler is set, so a fixture's null_slots can empty any slot, named
    // handlers included. Each slot is found by the index SlotIndex gives for its name.
    if (State().Library())
        for (const std::string& slot : State().Library()->null_slots) set_slot(SlotIndex(slot), none);
    *table = t;
    State().Trace("HBA_RegisterLibrary() -> 0");
    return kHbaStatusOk;
}

}  // namespace fcfw::sim
