/*
 * Keeps the program name in a function-local static and builds every console line from it.
 * SetProgramName trims argv[0] to its base name, Format fills each "%s" in order, and Say prefixes
 * the name and writes the finished line to standard error. Quoted and ErrnoText produce pieces
 * that messages insert.
 */
#include "console/console_notice.h"

#include <cstdio>
#include <cstring>
#include <iostream>

namespace fcfw::console {

namespace {

std::string& Name() {
    static std::string name = "fcfw";
    return name;
}

}  // namespace

void SetProgramName(const char* argv0) {
    if (argv0 == nullptr || *argv0 == '\0') return;
    const char* slash = std::strrchr(argv0, '/');
    const char* base = slash != nullptr ? slash + 1 : argv0;
    // A path ending in '/', such as "bin/", leaves an empty base, so the name stays what it was.
    if (*base != '\0') Name() = base;
}

const std::string& ProgramName() { return Name(); }

std::string Format(const char* message, std::initializer_list<std::string> args) {
    std::string line;
    auto next = args.begin();
    for (const char* at = message; *at != '\0'; ++at) {
        // A "%s" with no argument left is copied as it stands, and extra arguments are dropped: "a
        // %s b %s" with {"x"} gives "a x b %s".
        if (at[0] == '%' && at[1] == 's' && next != args.end()) {
            line += *next++;
            ++at;
        } else {
            line += *at;
        }
    }
    return line;
}

void Say(const char* message, std::initializer_list<std::string> args) {
    // Standard output may hold an unfinished progress line ("Loading
    // references..."); flushing it first keeps both streams in order on a
    // terminal that shows both.
    std::cout.flush();
    const std::string line = ProgramName() + ": " + Format(message, args) + "\n";
    // The line is built whole first and written in one call, then flushed, so the prefix and the
    // message leave together.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

std::string Quoted(const std::string& word) {
    std::string quoted = "'";
    for (unsigned char c : word) {
        // Backslash is escaped as well, so a typed "\x41" cannot pass for an escape; a tab, for
        // example, shows as \x09.
        if (c < 0x20 || c >= 0x7f || c == '\\') {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            quoted += hex;
        } else {
            quoted += static_cast<char>(c);
        }
    }
    return quoted + "'";
}

std::string ErrnoText(int error) { return std::strerror(error); }

}  // namespace fcfw::console
