// The exported C symbols of the stand-in vendor library. Built once per
// variant: a variant defines FCFW_SIM_LACKS_<symbol> to leave that symbol out.
#include "sim/standin/standin_entry_points.h"

// extern "C" gives these symbols unmangled names, so a loader can find them by name. Default
// visibility keeps them exported even when the library is built with hidden visibility.
#define FCFW_SIM_EXPORT extern "C" __attribute__((visibility("default")))

using namespace fcfw::sim;

#ifndef FCFW_SIM_LACKS_HBA_RegisterLibrary
// Each wrapper only forwards to the fcfw::sim function for the same job. When a variant defines
// the matching FCFW_SIM_LACKS_ macro, that symbol is absent from the variant, so looking it up by
// name fails.
FCFW_SIM_EXPORT HbaStatus HBA_RegisterLibrary(HbaEntryPoints* table) { return RegisterEntryPoints(table); }
#endif
#ifndef FCFW_SIM_LACKS_VBXFC_LoadLibrary
FCFW_SIM_EXPORT int VBXFC_LoadLibrary(void) { return VbxfcLoadLibrary(); }
#endif
#ifndef FCFW_SIM_LACKS_VBXFC_GetNumberOfAdapters
FCFW_SIM_EXPORT int VBXFC_GetNumberOfAdapters(void) { return VbxfcGetNumberOfAdapters(); }
#endif
#ifndef FCFW_SIM_LACKS_VBXFC_GetAdapterName
FCFW_SIM_EXPORT int VBXFC_GetAdapterName(int index, char* name) { return VbxfcGetAdapterName(index, name); }
#endif
#ifndef FCFW_SIM_LACKS_VBXFC_OpenAdapter
FCFW_SIM_EXPORT uint32_t VBXFC_OpenAdapter(char* name) { return VbxfcOpenAdapter(name); }
#endif
#ifndef FCFW_SIM_LACKS_VBXFC_GetAdapterAttributes2
FCFW_SIM_EXPORT int VBXFC_GetAdapterAttributes2(uint32_t handle, AdapterAttributes2* record) {
    return VbxfcGetAdapterAttributes2(handle, record);
}
#endif
#ifndef FCFW_SIM_LACKS_VBXFC_CloseAdapter
FCFW_SIM_EXPORT void VBXFC_CloseAdapter(uint32_t handle) { VbxfcCloseAdapter(handle); }
#endif
#ifndef FCFW_SIM_LACKS_VBXFC_FreeLibrary
FCFW_SIM_EXPORT void VBXFC_FreeLibrary(void) { VbxfcFreeLibrary(); }
#endif
