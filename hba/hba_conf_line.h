// One line of /etc/hba.conf: a library name, a tab or space, then the
// library's path.
#pragma once

#include <optional>
#include <string>

namespace fcfw::hba {

struct HbaConfLine {
    std::string name;
    std::string path;  // cleaned: ends before the first character not allowed in a path
};

// The name and path of a configuration line as read by fgets (with or without
// its newline). Nothing for a comment, a blank line, a line with one token, or
// an empty name or path. The path may clean down to nothing.
std::optional<HbaConfLine> ParseHbaConfLine(const char* line);

// Keeps the path up to its first character that is none of "_", "." to "9",
// "A" to "Z", "a" to "z".
std::string CleanLibraryPath(const std::string& path);

}  // namespace fcfw::hba
