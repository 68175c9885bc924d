// The texts every run prints or logs, as the tests expect them byte for byte.
#pragma once

#include <string>

namespace fcfw::test {

// The line every run's log starts with.
inline const std::string kSeparator = std::string(51, '-') + "\n";

// The whole log of a run that found no readable reference file.
inline const std::string kNoReference = kSeparator + "Loading references...FAILED!\n";

// The log's opening lines of a run that loaded its references and went on to
// discovery.
inline const std::string kRunHeader = kSeparator + "Loading references...done.\nPerforming discovery...\n";

// What /h, and a command line that cannot be parsed, print.
inline const std::string kUsage =
    "KTXXXXXX.vexor [options]\n"
    "    options\n"
    "    --------------------------\n"
    "    /f = Force the installation\n"
    "    /s = Execute silently\n"
    "    /d [path] = Perform self-discovery and output to [path]\n";

// Printed for every piece of text the log could not take.
inline const std::string kLogWriteError = "ERROR : Unable to write to log file\n";

// The end of every flash command: the engine's output goes to the log.
inline const std::string kToLog = "1>> /var/vbx/Component.log 2>> /var/vbx/Component.log 3>> /var/vbx/Component.log";

}  // namespace fcfw::test
