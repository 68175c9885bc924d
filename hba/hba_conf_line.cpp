/*
 * Splits a configuration line into a name and a path and trims the path to its leading run of
 * allowed characters; nothing is kept between lines.
 */
#include "hba/hba_conf_line.h"

#include <cstring>

namespace fcfw::hba {

namespace {

bool IsPathCharacter(char c) {
    // The range '.' to '9' takes in '/', so "/usr/lib/libx.so\r" cleans to "/usr/lib/libx.so",
    // while a path with '-' or '+' is cut there.
    return c == '_' || (c >= '.' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::string CleanLibraryPath(const std::string& path) {
    std::size_t end = 0;
    while (end < path.size() && IsPathCharacter(path[end])) ++end;
    return path.substr(0, end);
}

std::optional<HbaConfLine> ParseHbaConfLine(const char* line) {
    if (line[0] == '#' || line[0] == '\n') return std::nullopt;
    std::string text(line, std::strcspn(line, "\n"));

    // A tab separates even when spaces come first.
    std::size_t separator = text.find('\t');
    if (separator == std::string::npos) separator = text.find(' ');
    if (separator == std::string::npos) return std::nullopt;

    std::size_t path_start = text.find_first_not_of(" \t", separator + 1);
    HbaConfLine parsed;
    parsed.name = text.substr(0, separator);
    if (path_start != std::string::npos) parsed.path = text.substr(path_start);
    if (parsed.name.empty() || parsed.path.empty()) return std::nullopt;
    parsed.path = CleanLibraryPath(parsed.path);
    return parsed;
}

}  // namespace fcfw::hba
