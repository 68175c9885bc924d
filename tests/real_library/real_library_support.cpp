/*
 * Parses two line-oriented text dumps into per-adapter field maps keyed by node WWN, picks the
 * library path for the build width, and provides the fixture that requires that library.
 * RecordsByWwn and InventoryByWwn each start a new map at a header line, fill it from indented
 * "name value" lines read through SplitField, and pass the list to KeyByNodeWwn. Lines before the
 * first header are ignored.
 */
#include "tests/real_library/real_library_support.h"

#include <sys/stat.h>

#include <cstdlib>
#include <sstream>

#include "tests/support/real_library_leaks.h"

namespace fcfw::test {

namespace {

// "  Field value" or "    Field value" (the value may be empty).
bool SplitField(const std::string& line, std::string& name, std::string& value) {
    size_t start = line.find_first_not_of(' ');
    // Unindented lines (start 0) and blank or all-space lines are not fields; "  NodeWWN 10:00"
    // gives name "NodeWWN" and value "10:00", while "  pci" gives an empty value.
    if (start == std::string::npos || start == 0) return false;
    size_t space = line.find(' ', start);
    name = line.substr(start, space == std::string::npos ? std::string::npos : space - start);
    value = space == std::string::npos ? "" : line.substr(space + 1);
    return true;
}

ByWwn KeyByNodeWwn(const std::vector<Fields>& adapters) {
    ByWwn by_wwn;
    for (const Fields& f : adapters) {
        auto wwn = f.find("NodeWWN");
        // Maps without a NodeWWN are dropped, and a repeated WWN keeps the later map.
        if (wwn != f.end()) by_wwn[wwn->second] = f;
    }
    return by_wwn;
}

}  // namespace

ByWwn RecordsByWwn(const std::string& dump) {
    std::vector<Fields> adapters;
    std::istringstream in(dump);
    std::string line, name, value, port;
    while (std::getline(in, line)) {
        if (line.compare(0, 8, "adapter ") == 0) {
            adapters.emplace_back();
            port.clear();
            size_t at = line.find(" name ");
            // Six is the length of " name ", so the rest of the line becomes the adapter name.
            if (at != std::string::npos) adapters.back()["name"] = line.substr(at + 6);
            continue;
        }
        if (adapters.empty() || !SplitField(line, name, value)) continue;
        if (name == "port") {
            // For a value "0 x online" this sets the prefix "port0." and "port0.status" to
            // "online"; a value with no space is taken whole as the status, and later four-space
            // lines get the prefix.
            port = "port" + value.substr(0, value.find(' ')) + ".";
            adapters.back()[port + "status"] = value.substr(value.rfind(' ') + 1);
            continue;
        }
        // Two-space lines stay adapter fields even after a port line.
        bool in_port = line.compare(0, 4, "    ") == 0;
        std::string key = (in_port ? port : "") + name;
        // The statistics line follows its own status line.
        if (name == "statistics" && value.compare(0, 7, "status ") == 0) key += ".status", value = value.substr(7);
        adapters.back()[key] = value;
    }
    return KeyByNodeWwn(adapters);
}

ByWwn InventoryByWwn(const std::string& probe_output) {
    std::vector<Fields> records;
    std::istringstream in(probe_output);
    std::string line, name, value;
    while (std::getline(in, line)) {
        if (line.compare(0, 7, "record ") == 0) {
            records.emplace_back();
            continue;
        }
        if (records.empty() || !SplitField(line, name, value)) continue;
        // "[value]"
        if (value.size() >= 2 && value.front() == '[' && value.back() == ']') value = value.substr(1, value.size() - 2);
        records.back()[name] = value;
    }
    return KeyByNodeWwn(records);
}

std::string RealLibraryFile() {
    // A 4-byte pointer marks a 32-bit build.
    if (sizeof(void*) == 4) return std::string(FCFW_SIM_TOOLS_DIR) + "/sysroot/usr/lib/libhbalinux.so.2";
    return "/usr/lib/libhbalinux.so.2";
}

void RealLibraryTest::SetUp() {
    fcfw::test::SuppressRealLibraryLeaks();
    fcfw::sim::SimHostTest::SetUp();
    // When the base setup skipped or failed, the library check is not needed.
    if (IsSkipped() || HasFatalFailure()) return;
    struct stat st;
    if (stat(RealLibraryFile().c_str(), &st) == 0) return;
    // A missing library fails the test where namespaces are required and skips it otherwise.
    if (fcfw::sim::SimHost::NamespacesRequired())
        FAIL() << "the real FC-HBA library " << RealLibraryFile() << " is missing (scripts/setup installs it)";
    GTEST_SKIP() << "no " << RealLibraryFile() << " here (scripts/setup installs it)";
}

std::string ReplaceOnce(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    // A missing "from" is a non-fatal failure, and the text comes back unchanged.
    if (at == std::string::npos) {
        ADD_FAILURE() << "no \"" << from << "\" in the host text";
        return text;
    }
    return text.replace(at, from.size(), to);
}

}  // namespace fcfw::test
