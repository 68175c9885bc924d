// fcfwctl: read-only questions about this host's Fibre Channel adapters and a
// firmware package, answered by the same code as fcfw.
#include <iostream>
#include <optional>

#include "ctl/check_command.h"
#include "ctl/command_line.h"
#include "ctl/devices_command.h"
#include "ctl/history_command.h"
#include "ctl/plan_command.h"
#include "fcfw/build_info.h"

namespace {

int RunCommand(const fcfw::ctl::Options& options) {
    using fcfw::ctl::Command;
    switch (options.command) {
        case Command::kDevices: return fcfw::ctl::RunDevices(options.json);
        case Command::kPlan: return fcfw::ctl::RunPlan(options.package, options.json);
        case Command::kCheck: return fcfw::ctl::RunCheck(options.package, options.json);
        case Command::kHistory:
            return fcfw::ctl::RunHistory(options.json,
                                         options.limit > 0 ? std::optional<int>(options.limit) : std::nullopt);
        case Command::kNone: break;
    }
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    fcfw::ctl::Options options;
    std::string error;
    if (!fcfw::ctl::ParseCommandLine(argc, argv, &options, &error)) {
        std::cerr << "fcfwctl: " << error << "\nTry 'fcfwctl --help' for more information.\n";
        return 2;
    }
    if (options.help) {
        std::cout << fcfw::ctl::UsageText();
        return 0;
    }
    if (options.version) {
        std::cout << "fcfwctl " FCFW_VERSION "\n";
        return 0;
    }
    return RunCommand(options);
}
