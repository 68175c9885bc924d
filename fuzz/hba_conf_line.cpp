// Fuzzes the /etc/hba.conf line parser with what fgets hands it: up to 511
// bytes, at most one newline (at the end), terminated. A parsed line must
// have a name without tab or newline and a path made only of the characters
// a library path may hold.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_check.h"
#include "hba/hba_conf_line.h"

using fcfw::hba::CleanLibraryPath;
using fcfw::hba::HbaConfLine;
using fcfw::hba::ParseHbaConfLine;

namespace {

bool IsPathCharacter(char c) {
    return c == '_' || (c >= '.' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string line(reinterpret_cast<const char*>(data), size < 511 ? size : 511);
    const std::size_t newline = line.find('\n');
    if (newline != std::string::npos) line.resize(newline + 1);  // fgets stops after a newline

    const std::optional<HbaConfLine> parsed = ParseHbaConfLine(line.c_str());
    if (!parsed) return 0;
    FUZZ_CHECK(line[0] != '#' && line[0] != '\n');
    FUZZ_CHECK(!parsed->name.empty());
    FUZZ_CHECK(parsed->name.find_first_of("\t\n") == std::string::npos);
    for (char c : parsed->path) FUZZ_CHECK(IsPathCharacter(c));
    FUZZ_CHECK(std::strstr(line.c_str(), parsed->path.c_str()) != nullptr);
    FUZZ_CHECK(CleanLibraryPath(parsed->path) == parsed->path);
    return 0;
}
