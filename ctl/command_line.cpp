/*
 * Parses fcfwctl's arguments into Options in two steps. First getopt_long collects the options and
 * the single command word, in any order. Then TakeCommand checks that the word is known and that
 * the options given fit it. Parsing stops at the first problem with a one-line reason in *error.
 * UsageText holds the text printed for --help.
 */
#include "ctl/command_line.h"

#include <getopt.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace fcfw::ctl {

namespace {

// Exact, case-sensitive match; any other word, the empty one included, gives kNone.
Command CommandNamed(const char* word) {
    if (std::strcmp(word, "devices") == 0) return Command::kDevices;
    if (std::strcmp(word, "plan") == 0) return Command::kPlan;
    if (std::strcmp(word, "check") == 0) return Command::kCheck;
    if (std::strcmp(word, "history") == 0) return Command::kHistory;
    if (std::strcmp(word, "capture") == 0) return Command::kCapture;
    return Command::kNone;
}

// --anonymize has no short letter, since 'A' is missing from the option string, so only the long
// form reaches it; the all-null entry ends the table for getopt_long.
const option kLongOptions[] = {
    {"json", no_argument, nullptr, 'j'},         {"package", required_argument, nullptr, 'p'},
    {"limit", required_argument, nullptr, 'n'},  {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},      {"anonymize", no_argument, nullptr, 'A'},
    {"output", required_argument, nullptr, 'o'}, {nullptr, 0, nullptr, 0},
};

// A count of entries: digits only, at least 1.
bool TakeLimit(const char* text, Options* options) {
    // At most nine digits keeps atoi within int; "0" passes the digit test and is refused by the
    // check below, after limit has already been set to 0.
    if (*text == '\0' || std::strspn(text, "0123456789") != std::strlen(text) || std::strlen(text) > 9) return false;
    options->limit = std::atoi(text);
    return options->limit > 0;
}

// One option; false for an unknown one or a missing argument.
bool TakeOption(int letter, Options* options) {
    // Because the option string starts with "+:", a missing argument comes back as ':' and an
    // unknown option as '?', and both fall to default.
    switch (letter) {
        case 'n': return TakeLimit(optarg, options);
        case 'j': options->json = true; return true;
        case 'p': options->package = optarg; return true;
        case 'h': options->help = true; return true;
        case 'V': options->version = true; return true;
        case 'A': options->anonymize = true; return true;
        case 'o': options->output = optarg; return true;
        default: return false;
    }
}

// The command word, and the options it does not take.
bool TakeCommand(const std::string& word, Options* options, std::string* error) {
    if (word.empty()) {
        *error = "no command given (devices, plan, check, history or capture)";
        return false;
    }
    options->command = CommandNamed(word.c_str());
    if (options->command == Command::kNone) {
        *error = "unknown command: " + word;
        return false;
    }
    // The checks run in this order, so when several options are misplaced only the first reason is
    // reported; a limit still at -1 means --limit was never given.
    if ((options->command == Command::kDevices || options->command == Command::kHistory) && !options->package.empty()) {
        *error = word + " takes no --package";
        return false;
    }
    if (options->command != Command::kHistory && options->limit != -1) {
        *error = "only history takes --limit";
        return false;
    }
    if (options->command != Command::kCapture && (options->anonymize || !options->output.empty())) {
        *error = std::string("only capture takes ") + (options->anonymize ? "--anonymize" : "--output");
        return false;
    }
    if (options->command == Command::kCapture && options->json) {
        *error = "capture takes no --json: it writes a host description";
        return false;
    }
    return true;
}

}  // namespace

bool ParseCommandLine(int argc, char** argv, Options* options, std::string* error) {
    opterr = 0;  // the reasons are ours, printed once by the caller
    // Reset so that parsing starts at argv[1] even if getopt ran before in this process.
    optind = 1;
    // "+": options and the command word may come in any order, but nothing
    // is permuted behind the caller's back.
    int letter;
    std::string operand;
    while (optind < argc) {
        if ((letter = getopt_long(argc, argv, "+:jp:n:o:hV", kLongOptions, nullptr)) != -1) {
            if (!TakeOption(letter, options)) {
                *error = std::string(letter == ':'   ? "option needs an argument: "
                                     : letter == 'n' ? "--limit takes a whole number of at least 1: "
                                                     : "unknown option: ") +
                         argv[optind - 1];
                return false;
            }
            continue;
        }
        if (optind >= argc) break;  // "--" was the last word
        // A non-option word: the first one becomes the command, and stepping optind past it lets
        // the next getopt_long call resume with the options after it; a second word is refused.
        if (!operand.empty()) {
            *error = std::string("unexpected argument: ") + argv[optind];
            return false;
        }
        operand = argv[optind++];
        // Known early, so that a usage error ends with the command's own status.
        options->command = CommandNamed(operand.c_str());
    }
    // --help or --version skips TakeCommand, so neither needs a command word nor is checked
    // against the other options.
    return options->help || options->version || TakeCommand(operand, options, error);
}

std::string UsageText() {
    return "Usage: fcfwctl [OPTION]... COMMAND\n"
           "Read-only questions about this host's Fibre Channel adapters and a firmware package.\n"
           "\n"
           "Commands:\n"
           "  devices        list every adapter the FC-HBA libraries report, matched or not\n"
           "  plan           show what the package's programs would do to each adapter,\n"
           "                 without flashing\n"
           "  check          check the package: its reference file, engine and kit\n"
           "  history        list the update history of the programs' runs, newest first\n"
           "  capture        describe this host as the simulator replays it (docs/capture.md)\n"
           "\n"
           "Options:\n"
           "  -p, --package DIR  the firmware package (plan, check; default: the working\n"
           "                     directory; capture: its reference file and names, if given)\n"
           "  -n, --limit N      history: only the newest N entries\n"
           "  --anonymize        capture: stand-ins for serial numbers, WWNs and the host name\n"
           "  -o, --output FILE  capture: write to FILE (mode 0600) instead of standard output\n"
           "  -j, --json         print JSON instead of a table\n"
           "  -h, --help         print this text and exit\n"
           "  -V, --version      print the version and exit\n"
           "\n"
           "Exit status:\n"
           "  0  the command ran; for plan: an install run would flash\n"
           "  1  check found problems; plan failed (its usage and runtime errors)\n"
           "  2  usage or runtime error; for plan: nothing would be flashed\n"
           "fcfwctl never writes the component log, never flashes and never writes into the package.\n";
}

}  // namespace fcfw::ctl
