// What the black-box tests of fcfw share: the texts it prints and one run of
// the built binary on a simulated host.
#pragma once

#include <string>
#include <vector>

#include "sim/testsupport/sim_host.h"

namespace app_test {

inline const std::string kUsage =
    "KTXXXXXX.vexor [options]\n"
    "    options\n"
    "    --------------------------\n"
    "    /f = Force the installation\n"
    "    /s = Execute silently\n"
    "    /d [path] = Perform self-discovery and output to [path]\n";

inline const std::string kSeparator = std::string(51, '-') + "\n";
inline const std::string kNoReference = kSeparator + "Loading references...FAILED!\n";
inline const std::string kLogError = "ERROR : Unable to write to log file\n";

// fcfw with the given words, on the host.
inline fcfw::sim::CommandResult RunFcfw(fcfw::sim::SimHost& host, std::vector<std::string> words = {}) {
    words.insert(words.begin(), fcfw::sim::FcfwBinary());
    return host.Run(words);
}

}  // namespace app_test
