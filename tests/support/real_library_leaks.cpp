#include "tests/support/real_library_leaks.h"

#include <cstdlib>
#include <string>

namespace fcfw::test {

void SuppressRealLibraryLeaks() {
#if defined(__SANITIZE_ADDRESS__)
    const char* old = std::getenv("LSAN_OPTIONS");
    // The library has no frame pointers: only the slow unwinder gets past
    // its frames to the registry call the suppression names.
    std::string options = "fast_unwind_on_malloc=0:print_suppressions=0:suppressions=" FCFW_HBALINUX_LSAN;
    if (old && *old && std::string(old).find(options) == std::string::npos) options = std::string(old) + ":" + options;
    setenv("LSAN_OPTIONS", options.c_str(), 1);
#endif
}

}  // namespace fcfw::test
