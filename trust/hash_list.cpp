/*
 * Parses SHA256SUMS text line by line into a map from file name to lower-case hash, and stops at
 * the first bad line with a reason that names it. Each line needs 64 hex digits, a blank, a mode
 * character and a name. The name must stay inside the package folder, may not repeat, and the list
 * may not be empty.
 */
#include "trust/hash_list.h"

#include <cctype>

namespace fcfw::trust {

namespace {

bool IsHash(const std::string& text) {
    if (text.size() != 64) return false;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// IsHash accepts upper-case hex digits; folding them here keeps every stored hash lower-case.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Inside the package folder: relative, no "." or ".." or empty part once the
// leading "./" sha256sum keeps from its arguments is dropped.
bool InsidePackage(std::string* name) {
    while (name->compare(0, 2, "./") == 0) name->erase(0, 2);
    if (name->empty() || name->front() == '/') return false;
    std::size_t start = 0;
    // Using <= lets a trailing slash yield a final empty part: "a/" gives "a", then "" and is
    // refused.
    while (start <= name->size()) {
        const std::size_t end = std::min(name->find('/', start), name->size());
        const std::string part = name->substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

bool ParseHashList(const std::string& text, HashList* list, std::string* reason) {
    std::size_t start = 0;
    int number = 0;
    // A final newline adds no empty line, since start then equals the size. An empty line in
    // between fails the form check.
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        const std::string where = "line " + std::to_string(number) + " of SHA256SUMS ";
        // Two characters between hash and name: a blank, then a blank (text
        // mode) or "*" (binary mode).
        if (line.size() < 67 || !IsHash(line.substr(0, 64)) || line[64] != ' ' ||
            (line[65] != ' ' && line[65] != '*')) {
            *reason = where + "is not in the form sha256sum writes";
            return false;
        }
        std::string name = line.substr(66);
        if (!InsidePackage(&name)) {
            *reason = where + "names a file outside the package folder";
            return false;
        }
        // Names are compared after "./" is stripped, so "./a" and "a" count as the same file.
        if (!list->emplace(name, Lower(line.substr(0, 64))).second) {
            *reason = where + "names a file listed before";
            return false;
        }
    }
    // Reached with empty text, which has no lines.
    if (list->empty()) {
        *reason = "SHA256SUMS lists no file";
        return false;
    }
    return true;
}

}  // namespace fcfw::trust
