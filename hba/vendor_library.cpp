/*
 * Reads an adapter's vendor identity (subsystem IDs and PCI domain, bus and function) through a
 * vendor library's VBXFC entry points, with the library chosen by matching the adapter's name
 * against kVendorRows. FindVendorIdentity loads that library itself, starts it and walks its
 * adapters until one's node WWN matches. On return, VendorSession, OpenVendorAdapter and
 * LoadedLibrary tear it all down. SelectVendorLibrary instead takes one entry point from a library
 * the registry already loaded and keeps it in g_attributes2, which ReadVendorIdentity calls with
 * the library's own adapter handle, so SelectVendorLibrary must come first and that library must
 * stay loaded.
 */
#include "hba/vendor_library.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "hba/hba_registry.h"
#include "hba/loaded_library.h"

using fcfw::hba::LoadedLibrary;

namespace {

// VendorRowFor tries the first two rows by adapter text and uses the third as the fallback for
// every other name, so the third row's null adapter text is never searched.
const VendorRow kVendorRows[] = {
    {"qlogic",
     "libqlsdm",
     {"/usr/lib/libqlsdm.so", "/usr/lib64/libqlsdm-x86_64.so", "/lib/cim/libqlsdm.so"},
     "unable to load qlsdm"},
    {"Emulex",
     "libemsdm",
     {"/usr/lib/libemsdm.so", "/usr/lib64/libemsdm.so", "/lib/cim/libemsdm.so"},
     "unable to load emsdm"},
    {nullptr,
     "bfahbaapi",
     {"/usr/lib/bfahbaapi.so", "/usr/lib64/bfahbaapi.so", "/lib/cim/bfahbaapi.so"},
     "unable to load bfahbaapi"},
};

// Valid only while the serving FC-HBA library it came from stays loaded.
VbxfcGetAdapterAttributes2Fn g_attributes2 = nullptr;

void SetText(char* text, const char* message) { std::snprintf(text, kVendorTextSize, "%s", message); }

// All eight bytes are compared, so a record matches only on the full node WWN.
bool SameWwn(const HbaWwn& record, const uint8_t (&wwn)[8]) { return std::memcmp(record.wwn, wwn, sizeof wwn) == 0; }

void TakeIdentity(const AdapterAttributes2& record, VendorIdentity* identity) {
    identity->SubsystemIds = record.SubsystemIds;
    identity->PciBus = record.PciBus;
    identity->PciFunction = record.PciFunction;
    identity->PciDomain = record.PciDomain;
    identity->found = true;
}

struct VbxfcEntryPoints {
    VbxfcLoadLibraryFn LoadLibrary;
    VbxfcGetNumberOfAdaptersFn GetNumberOfAdapters;
    VbxfcGetAdapterNameFn GetAdapterName;
    VbxfcOpenAdapterFn OpenAdapter;
    VbxfcGetAdapterAttributes2Fn GetAdapterAttributes2;
    VbxfcCloseAdapterFn CloseAdapter;
    VbxfcFreeLibraryFn FreeLibrary;
};

// Resolves the entry points in order; the name of the first missing one, or null.
const char* ResolveEntryPoints(const LoadedLibrary& library, VbxfcEntryPoints* ep) {
    static const char* const kNames[] = {"VBXFC_LoadLibrary", "VBXFC_GetNumberOfAdapters",   "VBXFC_GetAdapterName",
                                         "VBXFC_OpenAdapter", "VBXFC_GetAdapterAttributes2", "VBXFC_CloseAdapter",
                                         "VBXFC_FreeLibrary"};
    // All seven symbols are looked up before any is stored, so when one is missing ep stays as it
    // was.
    void* symbols[7];
    for (int i = 0; i < 7; ++i) {
        symbols[i] = dlsym(library.get(), kNames[i]);
        if (!symbols[i]) return kNames[i];
    }
    ep->LoadLibrary = reinterpret_cast<VbxfcLoadLibraryFn>(symbols[0]);
    ep->GetNumberOfAdapters = reinterpret_cast<VbxfcGetNumberOfAdaptersFn>(symbols[1]);
    ep->GetAdapterName = reinterpret_cast<VbxfcGetAdapterNameFn>(symbols[2]);
    ep->OpenAdapter = reinterpret_cast<VbxfcOpenAdapterFn>(symbols[3]);
    ep->GetAdapterAttributes2 = reinterpret_cast<VbxfcGetAdapterAttributes2Fn>(symbols[4]);
    ep->CloseAdapter = reinterpret_cast<VbxfcCloseAdapterFn>(symbols[5]);
    ep->FreeLibrary = reinterpret_cast<VbxfcFreeLibraryFn>(symbols[6]);
    return nullptr;
}

// Calls VBXFC_FreeLibrary when the walk ends, before the library is unloaded.
class VendorSession {
public:
    explicit VendorSession(VbxfcFreeLibraryFn free_library) : free_library_(free_library) {}
    ~VendorSession() { free_library_(); }
    VendorSession(const VendorSession&) = delete;
    VendorSession& operator=(const VendorSession&) = delete;

private:
    VbxfcFreeLibraryFn free_library_;
};

class OpenVendorAdapter {
public:
    OpenVendorAdapter(VbxfcCloseAdapterFn close, uint32_t handle) : close_(close), handle_(handle) {}
    // Closes the vendor adapter on every return from ExamineAdapter after a successful open,
    // including read failures and WWN mismatches.
    ~OpenVendorAdapter() { close_(handle_); }
    OpenVendorAdapter(const OpenVendorAdapter&) = delete;
    OpenVendorAdapter& operator=(const OpenVendorAdapter&) = delete;

private:
    VbxfcCloseAdapterFn close_;
    uint32_t handle_;
};

enum WalkStep { kNextAdapter, kMatched, kFailed };

WalkStep ExamineAdapter(const VbxfcEntryPoints& ep, int index, const uint8_t (&wwn)[8], char* name,
                        VendorIdentity* identity, char* text, fcfw::hba::VendorIdentityResult* result) {
    // name must hold kVendorTextSize bytes, and it is zeroed before the call so that a short name
    // written without a terminator still ends in one.
    std::memset(name, 0, kVendorTextSize);
    if (ep.GetAdapterName(index, name) != 0) {
        SetText(text, "fail to get adapter number");
        *result = fcfw::hba::kIdentityNameFailed;
        return kFailed;
    }
    // The library's own name may fill the whole buffer; hand it back terminated.
    name[kVendorTextSize - 1] = '\0';
    uint32_t handle = ep.OpenAdapter(name);
    if (handle == 0) {
        SetText(text, "fail to open adapter");
        *result = fcfw::hba::kIdentityOpenFailed;
        return kFailed;
    }
    OpenVendorAdapter open(ep.CloseAdapter, handle);
    AdapterAttributes2 record{};
    int status = ep.GetAdapterAttributes2(handle, &record);
    if (status != 0) {
        std::snprintf(text, kVendorTextSize, "fail to read adapter attribs, adapterHandle 0x%x, retStatus 0x%x", handle,
                      static_cast<unsigned>(status));
        *result = fcfw::hba::kIdentityReadFailed;
        return kFailed;
    }
    // A differing node WWN leaves identity, result and text untouched and lets the caller go on to
    // the next index.
    if (!SameWwn(record.standard.NodeWWN, wwn)) return kNextAdapter;
    TakeIdentity(record, identity);
    *result = fcfw::hba::kIdentityOk;
    return kMatched;
}

}  // namespace

const VendorRow& VendorRowFor(const char* adapter_name) {
    // strstr finds the row's text anywhere in the name, with case counting; the first row is
    // checked before the second, so a name holding both texts picks the first.
    if (std::strstr(adapter_name, kVendorRows[0].adapter_text)) return kVendorRows[0];
    if (std::strstr(adapter_name, kVendorRows[1].adapter_text)) return kVendorRows[1];
    return kVendorRows[2];
}

bool SelectVendorLibrary(const char* adapter_name, const char* library_path, void* handle, char* text,
                         bool* unavailable) {
    const VendorRow& vendor = VendorRowFor(adapter_name);
    // Returns false when the library path lacks the vendor's library text, leaving g_attributes2
    // and *unavailable unchanged. Otherwise it returns true, with text reporting the outcome.
    if (!std::strstr(library_path, vendor.library_text)) return false;
    if (!handle) {
        *unavailable = true;
        SetText(text, "libHandle is NULL; cannot dlsym");
        return true;
    }
    // Replaces any entry point kept from an earlier call, with null when this library lacks the
    // symbol.
    g_attributes2 = reinterpret_cast<VbxfcGetAdapterAttributes2Fn>(dlsym(handle, "VBXFC_GetAdapterAttributes2"));
    *unavailable = g_attributes2 == nullptr;
    SetText(text, g_attributes2 ? "dlsym for VBXFC_GetAdapterAttributes2 success!"
                                : "unable to dlsym for VBXFC_GetAdapterAttributes2");
    return true;
}

fcfw::hba::VendorIdentityResult ReadVendorIdentity(const uint8_t (&node_wwn)[8], VendorIdentity* identity, char* text,
                                                   HbaHandle combined_handle) {
    HbaHandle own = 0;
    const bool open = HbaLibraryHandle(combined_handle, &own);
    AdapterAttributes2 record{};
    // -1 stands for no selected entry point or a combined handle that is not open. The call gets
    // the library's own handle at its full width, not the combined one.
    int status = g_attributes2 && open ? g_attributes2(own, &record) : -1;
    if (status != 0) {
        std::snprintf(text, kVendorTextSize, "fail to read adapter attribs: handle used is 0x%x: retStatus is 0x%x",
                      own, static_cast<unsigned>(status));
        return fcfw::hba::kIdentityReadFailed;
    }
    // A record for another node WWN still returns kIdentityOk, with identity and text left as they
    // were.
    if (SameWwn(record.standard.NodeWWN, node_wwn)) {
        TakeIdentity(record, identity);
        std::snprintf(text, kVendorTextSize, "read adapter attribs Success! handle used is 0x%x", own);
    }
    return fcfw::hba::kIdentityOk;
}

fcfw::hba::VendorIdentityResult FindVendorIdentity(const uint8_t (&node_wwn)[8], char* name, VendorIdentity* identity,
                                                   char* text) {
    SetText(text, "pass");
    const VendorRow& vendor = VendorRowFor(name);
    void* handle = nullptr;
    // The paths are tried in row order, and the first one dlopen accepts wins.
    for (const char* path : vendor.paths) {
        if ((handle = LoadedLibrary::Open(path)) != nullptr) break;
    }
    if (!handle) {
        SetText(text, vendor.load_failure);
        return fcfw::hba::kIdentityLoadFailed;
    }
    // Declared before session, so the session's FreeLibrary call runs before this destructor
    // unloads the library.
    LoadedLibrary library(handle);
    VbxfcEntryPoints ep{};
    if (const char* missing = ResolveEntryPoints(library, &ep)) {
        std::snprintf(text, kVendorTextSize, "unable to dlsym for %s", missing);
        return fcfw::hba::kIdentityEntryPointMissing;
    }
    if (ep.LoadLibrary() != 0) {
        SetText(text, "fail to load library");
        return fcfw::hba::kIdentityStartFailed;
    }
    VendorSession session(ep.FreeLibrary);
    // A library reporting an absurd count would be asked for every one; no
    // host has more adapters than the registry's table holds.
    const int count = std::min(ep.GetNumberOfAdapters(), static_cast<int>(kHbaAdapterRows));
    // A zero or negative count skips the loop and ends in kIdentityNoMatch.
    for (int i = 0; i < count; ++i) {
        fcfw::hba::VendorIdentityResult result = fcfw::hba::kIdentityOk;
        // name first served as the input that picked the vendor row. It is now overwritten with
        // each examined adapter's name, so once any adapter was examined it holds the last one's
        // name on return.
        WalkStep step = ExamineAdapter(ep, i, node_wwn, name, identity, text, &result);
        if (step != kNextAdapter) return result;
    }
    SetText(text, "could not find WWNN match");
    return fcfw::hba::kIdentityNoMatch;
}
