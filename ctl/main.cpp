// fcfwctl: read-only questions about this host's Fibre Channel adapters and a
// firmware package, answered by the same code as fcfw.
#include <cstring>
#include <iostream>
#include <optional>

#include "ctl/capture/capture_command.h"
#include "ctl/check_command.h"
#include "ctl/command_line.h"
#include "ctl/devices_command.h"
#include "ctl/history_command.h"
#include "ctl/plan_command.h"
#include "fcfw/build_info.h"

namespace {

using fcfw::ctl::Command;

// Gives Print the subcommand's word; kNone yields an empty string.
const char* CommandWord(Command command) {
    switch (command) {
        case Command::kDevices: return "devices";
        case Command::kPlan: return "plan";
        case Command::kCheck: return "check";
        case Command::kHistory: return "history";
        case Command::kCapture: return "capture";
        case Command::kNone: break;
    }
    return "";
}

// plan keeps 2 for "nothing to do"; its errors are 1.
int ErrorStatus(Command command) { return command == Command::kPlan ? fcfw::ctl::kPlanError : 2; }

// Dispatches on the parsed command; a history limit of zero or less means no limit, and kNone
// fails with status 2.
fcfw::ctl::Outcome RunCommand(const fcfw::ctl::Options& options) {
    switch (options.command) {
        case Command::kDevices: return fcfw::ctl::RunDevices();
        case Command::kPlan: return fcfw::ctl::RunPlan(options.package);
        case Command::kCheck: return fcfw::ctl::RunCheck(options.package);
        case Command::kHistory:
            return fcfw::ctl::RunHistory(options.limit > 0 ? std::optional<int>(options.limit) : std::nullopt);
        case Command::kCapture: return fcfw::ctl::RunCapture({options.package, options.anonymize, options.output});
        case Command::kNone: break;
    }
    return fcfw::ctl::Failed(2, "no command given");
}

// A usage error is still answered in JSON when --json was among the words,
// wherever the parse stopped.
bool AskedForJson(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // Stops at "--", so a "--json" given as an operand after it does not count as the flag.
        if (std::strcmp(argv[i], "--") == 0) break;
        if (std::strcmp(argv[i], "--json") == 0 || std::strcmp(argv[i], "-j") == 0) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    fcfw::ctl::Options options;
    std::string error;
    if (!fcfw::ctl::ParseCommandLine(argc, argv, &options, &error)) {
        // The status depends on the command parsed before the error, so a bad plan command line
        // ends with 1 and any other with 2.
        const int status = ErrorStatus(options.command);
        if (AskedForJson(argc, argv)) {
            fcfw::ctl::Print(CommandWord(options.command), true, fcfw::ctl::Failed(status, error), status);
        } else {
            std::cerr << "fcfwctl: " << error << "\n";
        }
        // The hint goes to stderr in both the JSON and the text case.
        std::cerr << "Try 'fcfwctl --help' for more information.\n";
        return status;
    }
    // Help and version are looked at only after a successful parse, and help wins when both are
    // given.
    if (options.help) {
        std::cout << fcfw::ctl::UsageText();
        return 0;
    }
    if (options.version) {
        std::cout << "fcfwctl " FCFW_VERSION "\n";
        return 0;
    }
    // The command's error status goes to Print along with the outcome.
    return fcfw::ctl::Print(CommandWord(options.command), options.json, RunCommand(options),
                            ErrorStatus(options.command));
}
