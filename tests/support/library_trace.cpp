#include "tests/support/library_trace.h"

#include <map>
#include <string>

namespace fcfw::test {

testing::AssertionResult EveryLoadUnloaded(const sim::SimHost& host) {
    std::map<std::string, int> loads;
    for (const sim::TraceLine& t : host.Trace()) {
        if (t.call == "dlopen") ++loads[t.library];
        // rfind at position 0 tests whether the call starts with "dlclose".
        if (t.call.rfind("dlclose", 0) == 0) {
            --loads[t.library];
            if (t.call != "dlclose open-handles=0 vbxfc-open-handles=0")
                return testing::AssertionFailure() << t.library << ": " << t.call;
        }
    }
    for (const auto& [library, balance] : loads)
        if (balance != 0)
            return testing::AssertionFailure() << library << " loaded " << balance << " more times than unloaded";
    return testing::AssertionSuccess();
}

}  // namespace fcfw::test
