#include "hba/hba_registry.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "hba/fchba_text.h"
#include "hba/hba_conf_line.h"
#include "paths/host_paths.h"

using fcfw::hba::CopyCut;
using fcfw::hba::FieldText;
using fcfw::hba::HbaConfLine;
using fcfw::hba::ParseHbaConfLine;

namespace {

constexpr const char* kConfigPath = fcfw::paths::kHbaConf;
constexpr int kLineBufferSize = 512;  // longer lines arrive as 511-character pieces
constexpr int kVendorNameSize = 256;

HbaLibraryEntry g_libraries[kHbaLibraryRows];
HbaAdapterEntry g_adapters[kHbaAdapterRows];
uint32_t g_adapter_count = 0;

// The adapters open right now. A combined handle holds the library's row in
// its high 16 bits and, as a rule, the low 16 bits of the library's own
// handle in its low ones; the library's handle itself is kept here at its
// full width. Where those low bits would give 0 ("no adapter open") or the
// combined handle of another open adapter, other low bits are taken.
struct OpenAdapter {
    HbaHandle combined;
    HbaHandle own;
    int row;
};
constexpr std::size_t kOpenAdapters = 64;  // users open one adapter at a time
OpenAdapter g_open[kOpenAdapters];
std::size_t g_open_count = 0;

OpenAdapter* FindOpen(HbaHandle combined) {
    for (std::size_t i = 0; i < g_open_count; ++i) {
        if (g_open[i].combined == combined) return &g_open[i];
    }
    return nullptr;
}

void ForgetOpen(OpenAdapter* open) { *open = g_open[--g_open_count]; }

void ForgetRow(int row) {
    for (std::size_t i = 0; i < g_open_count;) {
        if (g_open[i].row == row)
            ForgetOpen(&g_open[i]);
        else
            ++i;
    }
}

// A combined handle for the library's own handle that is not 0 and not in
// use; 0 when every one of the row's 65535 is.
HbaHandle FreeCombined(int row, HbaHandle own) {
    const HbaHandle high = static_cast<HbaHandle>(row) << 16;
    HbaHandle low = own & 0xFFFFu;
    for (uint32_t tried = 0; tried <= 0xFFFFu; ++tried, low = (low + 1) & 0xFFFFu) {
        const HbaHandle combined = high | low;
        if (combined != 0 && !FindOpen(combined)) return combined;
    }
    return 0;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

void UnloadRow(HbaLibraryEntry& row) {
    ForgetRow(static_cast<int>(&row - g_libraries));
    if (row.entry_points.FreeLibraryHandler) row.entry_points.FreeLibraryHandler();
    dlclose(row.handle);
    row.handle = nullptr;
    row.status = NotLoaded;
}

// Registration and the version and load handlers decide whether a library
// takes part; a library missing either handler never does.
bool RegisterAndStart(HbaLibraryEntry& row) {
    auto reg = reinterpret_cast<HbaRegisterLibraryFn>(dlsym(row.handle, "HBA_RegisterLibrary"));
    if (!reg || reg(&row.entry_points) != kHbaStatusOk) return false;
    const HbaEntryPoints& ep = row.entry_points;
    if (!ep.GetVersionHandler || !ep.LoadLibraryHandler) return false;
    if (ep.GetVersionHandler() == 0) return false;
    return ep.LoadLibraryHandler() == kHbaStatusOk;
}

void FillRow(HbaLibraryEntry& row, const HbaConfLine& line) {
    if (row.status == Loaded) UnloadRow(row);
    row = HbaLibraryEntry{};
    CopyCut(row.name, line.name);
    CopyCut(row.path, line.path);
    row.status = NotLoaded;
    // An empty path would make the loader hand back the program itself.
    if (row.path[0] == '\0') return;
    row.handle = dlopen(row.path, RTLD_LAZY);
    if (!row.handle) return;
    if (RegisterAndStart(row)) {
        row.status = Loaded;
        return;
    }
    // A library that did not become Loaded is never used again.
    dlclose(row.handle);
    row.handle = nullptr;
}

struct CheckedHandle {
    HbaStatus status;
    const HbaEntryPoints* entry_points;
    HbaHandle own;
};

// A handle nobody opened (or already closed) is invalid.
CheckedHandle CheckHandle(HbaHandle handle) {
    uint32_t row = handle >> 16;
    if (row >= static_cast<uint32_t>(kHbaLibraryRows)) return {kHbaStatusInvalidHandle, nullptr, 0};
    const HbaLibraryEntry& library = g_libraries[row];
    if (library.status != Loaded) return {kHbaStatusError, nullptr, 0};
    const OpenAdapter* open = FindOpen(handle);
    if (!open) return {kHbaStatusInvalidHandle, nullptr, 0};
    return {kHbaStatusOk, &library.entry_points, open->own};
}

void AppendAdapters(int row, const HbaEntryPoints& ep) {
    uint32_t n = ep.GetNumberOfAdaptersHandler();
    if (!ep.GetAdapterNameHandler) return;
    for (uint32_t i = 0; i < n && g_adapter_count < kHbaAdapterRows; ++i) {
        char name[kVendorNameSize] = {};
        ep.GetAdapterNameHandler(i, name);
        HbaAdapterEntry& adapter = g_adapters[g_adapter_count++];
        CopyCut(adapter.name, FieldText(name));
        adapter.library_index = row;
    }
}

}  // namespace

HbaStatus HBA_LoadLibrary() {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(kConfigPath, "r"));
    if (!file) return kHbaStatusError;
    int row = 0;
    char line[kLineBufferSize];
    while (row < kHbaLibraryRows && std::fgets(line, sizeof line, file.get())) {
        std::optional<HbaConfLine> parsed = ParseHbaConfLine(line);
        if (!parsed) continue;
        FillRow(g_libraries[row++], *parsed);
    }
    return kHbaStatusOk;
}

HbaStatus HBA_FreeLibrary() {
    for (HbaLibraryEntry& row : g_libraries) {
        if (row.status == Loaded) UnloadRow(row);
    }
    return kHbaStatusOk;
}

uint32_t HBA_GetNumberOfAdapters() {
    g_adapter_count = 0;
    for (int row = 0; row < kHbaLibraryRows; ++row) {
        const HbaLibraryEntry& library = g_libraries[row];
        if (library.status == Loaded && library.entry_points.GetNumberOfAdaptersHandler)
            AppendAdapters(row, library.entry_points);
    }
    return g_adapter_count;
}

HbaStatus HBA_GetAdapterName(uint32_t index, char* name) {
    if (index >= g_adapter_count) return kHbaStatusIllegalIndex;
    std::memcpy(name, g_adapters[index].name, kHbaNameSize);
    return kHbaStatusOk;
}

HbaHandle HBA_OpenAdapter(const char* name) {
    uint32_t index = 0;
    while (index < g_adapter_count && std::strcmp(g_adapters[index].name, name) != 0) ++index;
    if (index == g_adapter_count) return 0;
    int row = g_adapters[index].library_index;
    const HbaLibraryEntry& library = g_libraries[row];
    if (library.status != Loaded || !library.entry_points.OpenAdapterHandler) return 0;

    char vendor_name[kVendorNameSize] = {};
    CopyCut(vendor_name, name);
    HbaHandle own = library.entry_points.OpenAdapterHandler(vendor_name);
    if (own == 0) return 0;
    const HbaHandle combined = g_open_count < kOpenAdapters ? FreeCombined(row, own) : 0;
    if (combined == 0) {
        // No handle to give: the adapter would stay open in the library with
        // nobody to close it.
        if (library.entry_points.CloseAdapterHandler) library.entry_points.CloseAdapterHandler(own);
        return 0;
    }
    g_open[g_open_count++] = {combined, own, row};
    return combined;
}

void HBA_CloseAdapter(HbaHandle handle) {
    CheckedHandle checked = CheckHandle(handle);
    if (checked.status != kHbaStatusOk) return;
    ForgetOpen(FindOpen(handle));
    if (checked.entry_points->CloseAdapterHandler) checked.entry_points->CloseAdapterHandler(checked.own);
}

HbaStatus HBA_GetAdapterAttributes(HbaHandle handle, HbaAdapterAttributes* attributes) {
    CheckedHandle checked = CheckHandle(handle);
    if (checked.status != kHbaStatusOk) return checked.status;
    if (!checked.entry_points->GetAdapterAttributesHandler) return kHbaStatusOk;
    return checked.entry_points->GetAdapterAttributesHandler(checked.own, attributes);
}

HbaStatus HBA_GetAdapterPortAttributes(HbaHandle handle, uint32_t port, HbaPortAttributes* attributes) {
    CheckedHandle checked = CheckHandle(handle);
    if (checked.status != kHbaStatusOk) return checked.status;
    if (!checked.entry_points->GetAdapterPortAttributesHandler) return kHbaStatusOk;
    return checked.entry_points->GetAdapterPortAttributesHandler(checked.own, port, attributes);
}

HbaStatus HBA_GetPortStatistics(HbaHandle handle, uint32_t port, HbaPortStatistics* statistics) {
    CheckedHandle checked = CheckHandle(handle);
    if (checked.status != kHbaStatusOk) return checked.status;
    if (!checked.entry_points->GetPortStatisticsHandler) return kHbaStatusOk;
    return checked.entry_points->GetPortStatisticsHandler(checked.own, port, statistics);
}

void* HBA_GetAdapterLibrary(uint32_t index, char* path) {
    if (index >= g_adapter_count) {
        std::memset(path, 0, kHbaPathSize);
        return nullptr;
    }
    const HbaLibraryEntry& library = g_libraries[g_adapters[index].library_index];
    std::memcpy(path, library.path, kHbaPathSize);
    return library.handle;
}

bool HbaLibraryHandle(HbaHandle combined, HbaHandle* own) {
    const CheckedHandle checked = CheckHandle(combined);
    if (checked.status != kHbaStatusOk) return false;
    *own = checked.own;
    return true;
}

const HbaLibraryEntry& HbaLibraryRow(int row) { return g_libraries[row]; }
const HbaAdapterEntry& HbaAdapterRow(uint32_t row) { return g_adapters[row]; }
