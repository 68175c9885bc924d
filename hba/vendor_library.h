// The vendor identity of an adapter (PCI subsystem IDs and location), read
// from the vendor's management library through its VBXFC_ entry points:
// either through the FC-HBA library that already serves the adapter, or by
// loading the vendor's library directly and finding the adapter by node WWN.
#pragma once

#include <cstdint>

#include "hba/fchba_types.h"

constexpr int kVendorTextSize = 256;

namespace fcfw::hba {

// The results of the vendor identity lookups, with the values the status
// texts go with.
enum VendorIdentityResult : int {
    kIdentityOk = 0,
    kIdentityLoadFailed = -1,         // no load path of the vendor's library loaded
    kIdentityEntryPointMissing = -2,  // a VBXFC_ entry point was not found
    kIdentityReadFailed = -3,         // VBXFC_GetAdapterAttributes2 failed
    kIdentityOpenFailed = -4,         // VBXFC_OpenAdapter gave no handle
    kIdentityNameFailed = -5,         // VBXFC_GetAdapterName failed
    kIdentityNoMatch = -6,            // no adapter of the library has the node WWN
    kIdentityStartFailed = -7,        // VBXFC_LoadLibrary failed
};

}  // namespace fcfw::hba

struct VendorIdentity {
    uint32_t SubsystemIds;  // subsystem vendor ID low 16 bits, subsystem device ID high 16 bits
    uint8_t PciBus;
    uint8_t PciFunction;
    uint8_t PciDomain;
    // Set when a vendor record matched and the four values above came from it.
    bool found = false;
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
bool SelectVendorLibrary(const char* adapter_name, const char* library_path, void* handle, char* text,
                         bool* unavailable);

// Reads the record for combined_handle through the function the last
// selection resolved; takes the identity when the record's node WWN matches.
// kIdentityOk or kIdentityReadFailed.
fcfw::hba::VendorIdentityResult ReadVendorIdentity(const uint8_t (&node_wwn)[8], VendorIdentity* identity, char* text,
                                                   HbaHandle combined_handle);

// Loads the vendor's library directly and walks its adapters for the node
// WWN. name is a 256-character buffer holding the adapter name; the walk
// overwrites it. kIdentityOk or a failure. Leaves nothing loaded.
fcfw::hba::VendorIdentityResult FindVendorIdentity(const uint8_t (&node_wwn)[8], char* name, VendorIdentity* identity,
                                                   char* text);
