// What the console is told about the Emulex kit of the package: none, more
// than one (the unpacking then takes the second archive for a member of the
// first and finds nothing), or one that did not unpack to its script. The
// run itself goes on as before; a kit without a script finds no adapter.
#pragma once

#include <string>
#include <vector>

namespace fcfw::emulex {

// The kit archives in `package`, sorted, as the shell's "*" would list them.
std::vector<std::string> KitArchives(const std::string& package);

class KitCheck {
public:
    // Looks at the kit archives in the working directory before unpacking.
    KitCheck(const char* archive_pattern, const char* script_pattern);

    // After unpacking: says so when the one archive left no script.
    void AfterUnpacking() const;

private:
    const char* archive_pattern_;
    const char* script_pattern_;
    std::string archive_;  // the one archive, empty when there is none or more than one
};

}  // namespace fcfw::emulex
