// sim-probe LIBRARY: loads a vendor library the way the FC-HBA registry and
// the vendor lookup do, and prints what it reports, one line per adapter:
//   NAME MODEL NODEWWN-LAST-BYTE SUBSYSTEMIDS DOMAIN:BUS.FUNCTION
// Exit status 2 when the library cannot be loaded or registered.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "hba/fchba_types.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    void* lib = dlopen(argv[1], RTLD_LAZY);
    if (!lib) {
        std::printf("dlopen failed: %s\n", dlerror());
        return 2;
    }
    auto reg = reinterpret_cast<HbaRegisterLibraryFn>(dlsym(lib, "HBA_RegisterLibrary"));
    auto attributes2 = reinterpret_cast<VbxfcGetAdapterAttributes2Fn>(dlsym(lib, "VBXFC_GetAdapterAttributes2"));
    HbaEntryPoints t{};
    if (!reg || reg(&t) != 0 || !attributes2 || t.LoadLibraryHandler() != 0) return 2;
    uint32_t n = t.GetNumberOfAdaptersHandler();
    for (uint32_t i = 0; i < n; ++i) {
        char name[256];
        if (t.GetAdapterNameHandler(i, name) != 0) continue;
        HbaHandle h = t.OpenAdapterHandler(name);
        AdapterAttributes2 r{};
        if (h && attributes2(h, &r) == 0)
            std::printf("%s %s %02x %08x %02x:%02x.%x\n", name, r.standard.Model, r.standard.NodeWWN.wwn[7],
                        r.SubsystemIds, r.PciDomain, r.PciBus, r.PciFunction);
        if (h) t.CloseAdapterHandler(h);
    }
    t.FreeLibraryHandler();
    dlclose(lib);
    return 0;
}
