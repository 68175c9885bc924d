// Support for the end-to-end tests of the vendor components: the built
// executables, host descriptions, and the discovery report a run must write.
#pragma once

#include <string>
#include <vector>

#include "sim/testsupport/sim_host.h"

namespace vendor_e2e {

inline std::string QLogicBinary() { return FCFW_BINARY; }
inline std::string BrocadeBinary() { return FCFW_BROCADE_BINARY; }
inline std::string EmulexBinary() { return FCFW_EMULEX_BINARY; }

// The text of a host file of sim/hosts up to (not including) the first line
// starting with `cut` (all of it when no line does), so that a test can
// describe the rest itself.
std::string HostText(const std::string& name, const std::string& cut = "");

// The log's opening lines of every run.
std::string RunHeader();

struct Item {
    std::string type;
    std::string version;
    std::string active_version;
    std::string action;
    std::string duration;
    std::string shared;
};

struct Device {
    std::string device_id;
    std::string product_id;
    std::vector<Item> items;
};

// The one item of the QLogic and Brocade components: the boot code.
std::vector<Item> BootItem(const std::string& version, const std::string& active_version, const std::string& action,
                           const std::string& duration);

// The self-discovery document, as the report writer formats it.
std::string Report(const std::string& type, const std::vector<Device>& devices);

// The component's opening lines of a run that flashes.
std::string FlashHeader(const std::string& command);

// The log ends with the tool's exit code and the run's result.
testing::AssertionResult EndsWithFlashResult(const std::string& log, int exit_code, int result);

}  // namespace vendor_e2e
