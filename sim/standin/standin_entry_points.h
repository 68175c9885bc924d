// What the stand-in library's exported C symbols call.
#pragma once

#include <string>

#include "hba/fchba_types.h"
#include "sim/host/host_description.h"

namespace fcfw::sim {

HbaStatus RegisterEntryPoints(HbaEntryPoints* table);

int VbxfcLoadLibrary();
int VbxfcGetNumberOfAdapters();
int VbxfcGetAdapterName(int index, char* name);
uint32_t VbxfcOpenAdapter(char* name);
int VbxfcGetAdapterAttributes2(uint32_t handle, AdapterAttributes2* record);
void VbxfcCloseAdapter(uint32_t handle);
void VbxfcFreeLibrary();

}  // namespace fcfw::sim
