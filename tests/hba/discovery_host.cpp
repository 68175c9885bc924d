/*
 * Runs hba_probe on a simulated host and turns its text output into structures the tests can
 * index. ProbeRegistry reads the "library", "adapter" and "check" lines; ProbeInventory groups
 * each indented "  Field [value]" line under the "record" line above it. Both record a non-fatal
 * failure when the probe exits nonzero or prints a "resident " line, and still return whatever
 * they parsed.
 */
#include "tests/hba/discovery_host.h"

#include <gtest/gtest.h>

#include <sstream>

namespace fcfw::test {

const char* const kPackage = R"(
file reference.xml <<END
<?xml version="1.0" encoding="UTF-8"?>
<trivo_fchba_reference>
  <devices>
    <device>
      <type value="Fibre Channel HBA"/>
      <device_id value="ffff.ffff.ffff.ffff"/>
      <model value="none"/>
      <bios value="1.00"/>
      <duration value="1"/>
    </device>
  </devices>
</trivo_fchba_reference>
END
)";

namespace {

// The text between the first "[" and the matching "]" from position at.
std::string Bracketed(const std::string& line, std::size_t* at) {
    // The value ends at the first "] " after the "[", or at the line's last "]" when no "] "
    // follows; *at is left just past that "]". For "library 0 [ql] [/lib/a.so] Loaded" the two
    // calls give "ql" and "/lib/a.so", and substr(at + 1) is then "Loaded".
    std::size_t open = line.find('[', *at);
    std::size_t close = line.find("] ", open);
    if (close == std::string::npos) close = line.rfind(']');
    *at = close + 1;
    return line.substr(open + 1, close - open - 1);
}

}  // namespace

RegistryView ProbeRegistry(SimHost& host) {
    fcfw::sim::CommandResult r = host.Run({HBA_PROBE, "registry"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("resident "), std::string::npos) << r.out;
    RegistryView view;
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        std::size_t at = 0;
        if (line.rfind("library ", 0) == 0) {
            // stoi stops at the space after the row number; keying by row keeps the gaps where the
            // probe skipped never-filled rows.
            int row = std::stoi(line.substr(8));
            LibraryRow library;
            library.name = Bracketed(line, &at);
            library.path = Bracketed(line, &at);
            library.status = line.substr(at + 1);
            view.libraries[row] = library;
        } else if (line.rfind("adapter ", 0) == 0) {
            AdapterRow adapter;
            adapter.name = Bracketed(line, &at);
            std::istringstream rest(line.substr(at));
            std::string word;
            // After the name comes text such as " library 2 handle 0x10001": the two word reads
            // take the labels, and the handle stays as text.
            rest >> word >> adapter.library >> word >> adapter.handle;
            view.adapters.push_back(adapter);
        } else if (line.rfind("check ", 0) == 0) {
            // For "check open-unknown 0x0" the key is "open-unknown" and the value is everything
            // after the space that follows it.
            std::size_t value = line.find(' ', 6);
            view.checks[line.substr(6, value - 6)] = line.substr(value + 1);
        }
    }
    return view;
}

std::vector<Record> ProbeInventory(SimHost& host) {
    fcfw::sim::CommandResult r = host.Run({HBA_PROBE, "inventory"});
    EXPECT_EQ(r.status, 0) << r.err;
    // After a scan no FC-HBA or vendor library is left loaded.
    EXPECT_EQ(r.out.find("resident "), std::string::npos) << r.out;
    std::vector<Record> records;
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("record ", 0) == 0) records.emplace_back();
        // Lines before the first "record" line are skipped because records is still empty.
        if (line.rfind("  ", 0) != 0 || records.empty()) continue;
        std::size_t open = line.find(" [");
        // For "  Model [QLE2562]" open is 7, so the key is substr(2, 5) and the value starts at 9
        // and drops the final "]": its length is 17 - 7 - 3 = 7, giving "QLE2562".
        records.back()[line.substr(2, open - 2)] = line.substr(open + 2, line.size() - open - 3);
    }
    return records;
}

int CountCalls(const std::vector<std::string>& calls, const std::string& call) {
    int n = 0;
    for (const std::string& c : calls) n += c == call;
    return n;
}

// getline drops the newline, so line must be given without one, and only whole lines count.
int CountLines(const std::string& text, const std::string& line) {
    int n = 0;
    std::istringstream lines(text);
    std::string l;
    while (std::getline(lines, l)) n += l == line;
    return n;
}

}  // namespace fcfw::test
