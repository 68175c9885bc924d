// Fuzzes the reference file loader: the input is written as reference.xml
// into a private working directory and loaded, twice, into fresh reference
// data; both loads must agree (the loader keeps no state between runs).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "component/reference_data.h"
#include "fuzz/fuzz_check.h"
#include "paths/host_paths.h"

namespace {

std::string work_dir;

void RemoveWorkDir() {
    std::remove((work_dir + "/" + fcfw::paths::kReferenceFile).c_str());
    rmdir(work_dir.c_str());
}

bool SameDevices(const ReferenceData& a, const ReferenceData& b) {
    if (a.devices.size() != b.devices.size()) return false;
    for (std::size_t i = 0; i < a.devices.size(); ++i) {
        const ReferenceDevice& x = a.devices[i];
        const ReferenceDevice& y = b.devices[i];
        if (x.type != y.type || x.device_id != y.device_id || x.model != y.model || x.firmware != y.firmware ||
            x.bios != y.bios || x.boot != y.boot || x.duration != y.duration)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char dir[] = "/tmp/fcfw-fuzz-reference.XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) std::abort();
    work_dir = dir;
    std::atexit(RemoveWorkDir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FILE* file = std::fopen(fcfw::paths::kReferenceFile, "wb");
    FUZZ_CHECK(file != nullptr);
    FUZZ_CHECK(std::fwrite(data, 1, size, file) == size);
    FUZZ_CHECK(std::fclose(file) == 0);

    ReferenceData first, second;
    const bool loaded = first.LoadReferences();
    FUZZ_CHECK(second.LoadReferences() == loaded);
    FUZZ_CHECK(SameDevices(first, second));
    if (!loaded) FUZZ_CHECK(first.devices.empty());
    return 0;
}
