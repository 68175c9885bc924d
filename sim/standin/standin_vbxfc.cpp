// The VBXFC_ vendor management functions of the stand-in library.
#include <cstring>
#include <string>

#include "sim/host/record_fields.h"
#include "sim/standin/standin_entry_points.h"
#include "sim/standin/standin_state.h"

namespace fcfw::sim {

int VbxfcLoadLibrary() {
    // Vendor calls report 1 for failure and 0 for success, not FC-HBA status codes.
    int status = State().Fails("vbxfc-load") ? 1 : 0;
    State().Trace("VBXFC_LoadLibrary() -> " + std::to_string(status));
    return status;
}

int VbxfcGetNumberOfAdapters() {
    int n = int(State().AdapterCount());
    State().Trace("VBXFC_GetNumberOfAdapters() -> " + std::to_string(n));
    return n;
}

int VbxfcGetAdapterName(int index, char* name) {
    // A negative index gives status 1, the same as an index past the served adapters.
    const AdapterSpec* adapter = index >= 0 ? State().Adapter(uint32_t(index)) : nullptr;
    int status = !adapter || State().Fails("vbxfc-name", adapter) ? 1 : 0;
    if (status == 0) CopyAdapterName(*adapter, name);
    State().Trace("VBXFC_GetAdapterName(" + std::to_string(index) + ") -> " + std::to_string(status) +
                  (status == 0 ? " " + QuotedName(adapter->name.c_str()) : ""));
    return status;
}

uint32_t VbxfcOpenAdapter(char* name) {
    int index = State().FindByName(name);
    uint32_t handle = 0;
    // Handle numbers match HBA_OpenAdapter's, but the open is counted in the VBXFC family, so only
    // VBXFC_CloseAdapter closes it.
    if (index >= 0 && !State().Fails("vbxfc-open", State().Adapter(uint32_t(index))))
        handle = State().Open("VBXFC", index);
    State().Trace("VBXFC_OpenAdapter(" + QuotedName(name) + ") -> " + Hex(handle));
    return handle;
}

int VbxfcGetAdapterAttributes2(uint32_t handle, AdapterAttributes2* record) {
    // The serving FC-HBA library hands over its own adapter handles, so both
    // families of handles are accepted here.
    const AdapterSpec* adapter = State().ByHandle("VBXFC", handle);
    if (!adapter) adapter = State().ByHandle("HBA", handle);
    // A handle open in neither family returns kHbaStatusInvalidHandle's value rather than 1.
    int status = !adapter ? int(kHbaStatusInvalidHandle) : State().Fails("vbxfc-attributes", adapter) ? 1 : 0;
    if (status == 0) {
        // Zeroed first, so any field not set below reads as 0.
        std::memset(record, 0, sizeof *record);
        record->standard = ReportedAttributes(*adapter);
        if (adapter->vbxfc_wwn_set) record->standard.NodeWWN = adapter->vbxfc_wwn;
        // A "vbxfc-wwn" rule flips the low bit of the last byte, so the node WWN no longer matches
        // the one reported without the rule.
        if (State().Fails("vbxfc-wwn", adapter)) record->standard.NodeWWN.wwn[7] ^= 0x01;
        record->SubsystemIds = adapter->subsystem_ids;
        record->PciBus = adapter->pci_bus;
        record->PciFunction = adapter->pci_function;
        record->PciDomain = adapter->pci_domain;
    }
    State().Trace("VBXFC_GetAdapterAttributes2(" + Hex(handle) + ") -> " + std::to_string(status));
    return status;
}

void VbxfcCloseAdapter(uint32_t handle) {
    bool known = State().Close("VBXFC", handle);
    State().Trace("VBXFC_CloseAdapter(" + Hex(handle) + ")" + (known ? "" : " -> not open"));
}

// This only traces; the state and its open handles remain until the library is unloaded.
void VbxfcFreeLibrary() { State().Trace("VBXFC_FreeLibrary()"); }

}  // namespace fcfw::sim
