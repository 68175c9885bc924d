#include <cctype>
#include <cstring>
#include <iostream>

#include "component/base_component.h"
#include "console/console_notice.h"

namespace {

// An option word is exactly two characters: a slash or a dash, then the
// option letter (case-sensitive). "/S", "/f1" and "--s" match nothing.
bool IsOption(const char* word, char letter) {
    return (word[0] == '/' || word[0] == '-') && word[1] == letter && word[2] == '\0';
}

// A word that would be an option in the other letter case ("/D", "-S").
bool IsOptionInOtherCase(const char* word) {
    if ((word[0] != '/' && word[0] != '-') || word[1] == '\0' || word[2] != '\0') return false;
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(word[1])));
    return letter != word[1] && std::strchr("sfeghd", letter) != nullptr;
}

// Unknown words stay ignored, but a typo must be visible before anything
// happens.
void ReportUnknownWord(const char* word) {
    using namespace fcfw::console;
    Say(IsOptionInOtherCase(word) ? kUnknownOptionCase : kUnknownWord, {Quoted(word)});
}

}  // namespace

void CBaseCmp::PrintUsage() {
    static const char* const kLines[] = {
        "KTXXXXXX.vexor [options]",       "    options",
        "    --------------------------", "    /f = Force the installation",
        "    /s = Execute silently",      "    /d [path] = Perform self-discovery and output to [path]",
    };
    for (const char* line : kLines) {
        std::cout << line << std::endl;
    }
}

bool CBaseCmp::OnlyAnswers(int argc, char** argv) {
    // The same words that end ParseCommandLine before a run; a /d before
    // them always has its path word, so it cannot fail first.
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "--version") == 0) return true;
        if (IsOption(word, 'h') || std::strcmp(word, "/?") == 0 || std::strcmp(word, "-?") == 0) return false;
    }
    return false;
}

fcfw::ParseResult CBaseCmp::ParseCommandLine(int argc, char** argv) {
    // Word 0 is the program's own name.
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        const bool is_path = i > 1 && IsOption(argv[i - 1], 'd');
        if (IsOption(word, 's')) {
            silent = true;
            log.SetQuiet(true);
        } else if (IsOption(word, 'f') || IsOption(word, 'e') || IsOption(word, 'g')) {
            force = true;
        } else if (IsOption(word, 'h') || std::strcmp(word, "/?") == 0 || std::strcmp(word, "-?") == 0) {
            PrintUsage();
            return fcfw::kParseUsage;
        } else if (std::strcmp(word, "--help") == 0) {
            // Asking for help never runs anything, and is no failure.
            PrintUsage();
            return fcfw::kParseHelp;
        } else if (std::strcmp(word, "--version") == 0) {
            return fcfw::kParseVersion;
        } else if (IsOption(word, 'd')) {
            if (i + 1 >= argc) {
                PrintUsage();
                return fcfw::kParseFailed;
            }
            self_discovery = true;
            // The path word is not skipped: it is looked at again as an
            // option word in its own turn.
            discovery_path = argv[i + 1];
        } else if (!is_path) {
            ReportUnknownWord(word);
        }
    }
    return fcfw::kParseRun;
}
