// The vendor identity of an adapter (PCI subsystem IDs and location), read
// from the vendor's management library through its VBXFC_ entry points:
// either through the FC-HBA library that already serves the adapter, or by
// loading the vendor's library directly and finding the adapter by node WWN.
#pragma once

#include <cstdint>

#include "hba/fchba_types.h"

constexpr int kVendorTextSize = 256;

struct VendorIdentity {
    uint32_t SubsystemIds;  // subsystem vendor ID low 16 bits, subsystem device ID high 16 bits
    uint8_t PciBus;
    uint8_t PciFunction;
    uint8_t PciDomain;
};

struct VendorRow {
    const char* adapter_text;  // the adapter name contains it (null: the fallback row)
    const char* library_text;  // the serving library's path must contain it
    const char* paths[3];      // direct load paths, in order
    const char* load_failure;
};

// The vendor of an adapter, from case-sensitive tests of its FC-HBA name.
const VendorRow& VendorRowFor(const char* adapter_name);

// True when library_path belongs to the adapter's vendor. Then unavailable
// says whether VBXFC_GetAdapterAttributes2 could be taken from handle.
bool SelectVendorLibrary(const char* adapter_name, const char* library_path, void* handle,
                         char* text, bool* unavailable);

// Reads the record for combined_handle through the function the last
// selection resolved; takes the identity when the record's node WWN matches
// (and then sets *matched, when given). 0 or -3.
int ReadVendorIdentity(const uint8_t (&node_wwn)[8], VendorIdentity* identity, char* text,
                       HbaHandle combined_handle, bool* matched = nullptr);

// Loads the vendor's library directly and walks its adapters for the node
// WWN. name is a 256-character buffer holding the adapter name; the walk
// overwrites it. 0, or -1 to -7. Leaves nothing loaded.
int FindVendorIdentity(const uint8_t (&node_wwn)[8], char* name, VendorIdentity* identity,
                       char* text);
