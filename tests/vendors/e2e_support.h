// Support for the end-to-end tests of the vendor components: host
// descriptions, and the log and discovery report a run must write.
#pragma once

#include <string>
#include <vector>

#include "sim/testsupport/sim_host.h"
#include "tests/support/programs.h"
#include "tests/support/run_texts.h"

namespace fcfw::test {

// The text of a host file of sim/hosts up to (not including) the first line
// starting with `cut` (all of it when no line does), so that a test can
// describe the rest itself.
std::string HostText(const std::string& name, const std::string& cut = "");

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

}  // namespace fcfw::test
