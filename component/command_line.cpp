#include <iostream>

#include "component/base_component.h"

namespace {

// An option word is exactly two characters: a slash or a dash, then the
// option letter (case-sensitive). "/S", "/f1" and "--s" match nothing.
bool IsOption(const char* word, char letter) {
    return (word[0] == '/' || word[0] == '-') && word[1] == letter && word[2] == '\0';
}

}  // namespace

void CBaseCmp::PrintUsage() {
    static const char* const kLines[] = {
        "KTXXXXXX.vexor [options]",
        "    options",
        "    --------------------------",
        "    /f = Force the installation",
        "    /s = Execute silently",
        "    /d [path] = Perform self-discovery and output to [path]",
    };
    for (const char* line : kLines) {
        std::cout << line << std::endl;
    }
}

fcfw::ParseResult CBaseCmp::ParseCommandLine(int argc, char** argv) {
    // Word 0 is the program's own name.
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        if (IsOption(word, 's')) {
            silent = true;
            log.SetQuiet(true);
        } else if (IsOption(word, 'f') || IsOption(word, 'e') || IsOption(word, 'g')) {
            force = true;
        } else if (IsOption(word, 'h')) {
            PrintUsage();
            return fcfw::kParseUsage;
        } else if (IsOption(word, 'd')) {
            if (i + 1 >= argc) {
                PrintUsage();
                return fcfw::kParseFailed;
            }
            self_discovery = true;
            // The path word is not skipped: it is looked at again as an
            // option word in its own turn.
            discovery_path = argv[i + 1];
        }
    }
    return fcfw::kParseRun;
}
