// The package's list of hashes (SHA256SUMS): one line per file, exactly as
// sha256sum writes it ("HASH  NAME", or "HASH *NAME" in binary mode), names
// relative to the package folder.
#pragma once

#include <map>
#include <string>

namespace fcfw::trust {

// Name (without a leading "./") -> 64 lower-case hex digits.
using HashList = std::map<std::string, std::string>;

// False with the reason (naming the line) when a line is not in that form,
// names a file twice, or names one outside the package folder (an absolute
// path, "..", an empty part). sha256sum's escaped form for names holding a
// backslash or a newline is refused: a package has no reason to use it.
bool ParseHashList(const std::string& text, HashList* list, std::string* reason);

}  // namespace fcfw::trust
