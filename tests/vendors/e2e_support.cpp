/*
 * Builds the texts that the end-to-end tests compare against: host descriptions read from the
 * simulator's host directory, the flash lines of a run's log, and the discovery XML. Report
 * rebuilds that document byte for byte, with two spaces of indent per depth and the fields the
 * writer leaves empty. Any change to the writer's layout must be made here as well.
 */
#include "tests/vendors/e2e_support.h"

#include <fstream>
#include <sstream>

namespace fcfw::test {

std::string HostText(const std::string& name, const std::string& cut) {
    // A file that cannot be opened gives an empty text, because the first getline fails at once.
    std::ifstream in(std::string(FCFW_SIM_HOSTS_DIR) + "/" + name + ".host");
    std::string text, line;
    while (std::getline(in, line)) {
        // With an empty cut nothing stops the loop. Every kept line gets a newline, so a final
        // line without one gains one.
        if (!cut.empty() && line.compare(0, cut.size(), cut) == 0) break;
        text += line + "\n";
    }
    return text;
}

std::string FlashHeader(const std::string& command) {
    return "Performing flash -- DO NOT INTERRUPT!\nExecuting flash engine: " + command + "\n";
}

testing::AssertionResult EndsWithFlashResult(const std::string& log, int exit_code, int result) {
    const std::string tail =
        "Flash Engine exit code: " + std::to_string(exit_code) + "\nFlash complete [" + std::to_string(result) + "]\n";
    // The size check keeps the subtraction from wrapping when the log is shorter than the tail.
    if (log.size() >= tail.size() && log.compare(log.size() - tail.size(), tail.size(), tail) == 0) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "the log does not end with\n" << tail << "it is\n" << log;
}

std::vector<Item> BootItem(const std::string& version, const std::string& active_version, const std::string& action,
                           const std::string& duration) {
    // The boot item's shared field is always "no".
    return {{"Boot BIOS ROM", version, active_version, action, duration, "no"}};
}

std::string Report(const std::string& type, const std::vector<Device>& devices) {
    auto leaf = [](int depth, const std::string& name, const std::string& value) {
        // The depth is cast before multiplying so the indent width is computed as a size; depth 3
        // gives six spaces.
        return std::string(static_cast<std::size_t>(depth) * 2, ' ') + "<" + name + " value=\"" + value + "\"/>\n";
    };
    std::string xml = "<?xml version=\"1.0\"?>\n<qv_rom_discovery version=\"2.0.0.0\">\n";
    xml += leaf(1, "type", type) + leaf(1, "alt_name", "") + leaf(1, "version", "") + leaf(1, "takes_effect", "");
    // A report with no devices has a self-closed <devices/> element instead of an empty pair.
    if (devices.empty()) return xml + "  <devices/>\n</qv_rom_discovery>\n";
    xml += "  <devices>\n";
    for (const Device& d : devices) {
        xml += "    <device>\n";
        xml += leaf(3, "device_id", d.device_id) + leaf(3, "product_id", d.product_id) + leaf(3, "busnumber", "") +
               leaf(3, "funcnumber", "");
        for (const Item& i : d.items) {
            xml += "      <fw_item>\n";
            xml += leaf(4, "type", i.type) + leaf(4, "firmware_id", "") + leaf(4, "version", i.version) +
                   leaf(4, "active_version", i.active_version) + leaf(4, "action", i.action) +
                   leaf(4, "duration", i.duration) + leaf(4, "message", "") + leaf(4, "shared", i.shared);
            xml += "      </fw_item>\n";
        }
        xml += "    </device>\n";
    }
    return xml + "  </devices>\n</qv_rom_discovery>\n";
}

}  // namespace fcfw::test
