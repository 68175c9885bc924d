// The common-library side of the FC-HBA API: the libraries of /etc/hba.conf,
// loaded and registered, seen as one flat list of adapters. Process-global
// tables, single-threaded use.
//
// Order of use: HBA_LoadLibrary, HBA_GetNumberOfAdapters (builds the adapter
// table), name/open/query/close calls, HBA_FreeLibrary. A free followed by a
// load reloads the same libraries into the same rows and keeps the adapter
// table.
#pragma once

#include <cstdint>

#include "hba/fchba_types.h"

constexpr int kHbaLibraryRows = 32;
constexpr uint32_t kHbaAdapterRows = 64;
constexpr int kHbaNameSize = 64;   // at most 63 characters and the terminator
constexpr int kHbaPathSize = 256;  // at most 255 characters and the terminator

enum HbaLibraryStatus : int { kNeverFilled = 0, Loaded = 1, NotLoaded = 2 };

struct HbaLibraryEntry {
    char name[kHbaNameSize];
    char path[kHbaPathSize];
    void* handle;  // only ever non-null while the row is Loaded
    HbaEntryPoints entry_points;
    int status;
};

struct HbaAdapterEntry {
    char name[kHbaNameSize];
    int library_index;
};

// 0 when /etc/hba.conf could be read, 1 when it cannot be opened.
HbaStatus HBA_LoadLibrary();
// Frees and unloads every Loaded library. Always 0.
HbaStatus HBA_FreeLibrary();
// Rebuilds the adapter table from the Loaded libraries; the adapter count.
uint32_t HBA_GetNumberOfAdapters();
// Copies the adapter's name (64 characters) into name; 6 for a bad index.
HbaStatus HBA_GetAdapterName(uint32_t index, char* name);
// The combined handle (library row in the high 16 bits; as a rule the low 16
// bits of the library's own handle in the low ones), or 0. The library's own
// handle is kept at its full width until the adapter is closed.
HbaHandle HBA_OpenAdapter(const char* name);
void HBA_CloseAdapter(HbaHandle handle);
HbaStatus HBA_GetAdapterAttributes(HbaHandle handle, HbaAdapterAttributes* attributes);
HbaStatus HBA_GetAdapterPortAttributes(HbaHandle handle, uint32_t port, HbaPortAttributes* attributes);
HbaStatus HBA_GetPortStatistics(HbaHandle handle, uint32_t port, HbaPortStatistics* statistics);
// The load handle of the library serving the adapter, its path copied into
// path (all 256 characters). Null and an empty path for a bad index.
void* HBA_GetAdapterLibrary(uint32_t index, char* path);

// The library's own handle behind an open combined handle, at its full
// width; false for a handle that is not open.
bool HbaLibraryHandle(HbaHandle combined, HbaHandle* own);

// Read-only views of the tables, for diagnostics and tests.
const HbaLibraryEntry& HbaLibraryRow(int row);
const HbaAdapterEntry& HbaAdapterRow(uint32_t row);
