// Values from outside that end up in shell commands: the PCI lookup puts
// sysfs directory names into "cat" commands. Directories whose names try to
// break out of the command (quotes, command substitution, separators) must be
// read like any other, and nothing they spell may run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/reliability/reliability_support.h"

namespace fcfw::test {
namespace {

// Each would create a file in /var/vbx if the shell ran it.
const std::vector<std::string> kHostileNames = {
    "pci'$(touch /var/vbx/pwned-1)'",
    "pci`touch /var/vbx/pwned-2`",
    "pci';touch /var/vbx/pwned-3;'",
    "pci\"; touch /var/vbx/pwned-4; \"",
    "pci $(touch /var/vbx/pwned-5) | tee /var/vbx/pwned-6 & x > /var/vbx/pwned-7",
    "pci'\\''$(touch /var/vbx/pwned-8)",
};

std::string Quoted(const std::string& text) {
    std::string q = "'";
    for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class ShellQuoting : public SimHostTest {};

TEST_F(ShellQuoting, HostileSysfsDirectoryNames) {
    std::string text = "hba.conf \"qlogic\\t/usr/lib/libqlsdm.so\\n\"\n";
    std::string served, make_sysfs;
    for (std::size_t i = 0; i < kHostileNames.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        const std::string bus = (i + 1 < 10 ? "0" : "") + n;
        // Location and subsystem IDs only: the sysfs device is made below.
        text += "adapter qlogic-" + n + "\n  NodeWWN 20:00:00:1b:32:00:00:0" + n + "\n  OptionROMVersion 2.02\n" +
                "  pci 0000:" + bus + ":00.0\n  SubsystemIds 0x015d1077\n";
        served += " qlogic-" + n;
        const std::string d = Quoted("/sys/devices/" + kHostileNames[i] + "/0000:" + bus + ":00.0");
        make_sysfs += "mkdir -p " + d + " && printf '0x1077\\n' > " + d + "/vendor && printf '0x2532\\n' > " + d +
                      "/device && printf '0x1077\\n' > " + d + "/subsystem_vendor && printf '0x015d\\n' > " + d +
                      "/subsystem_device && ";
    }
    text += "library /usr/lib/libqlsdm.so\n  serves" + served + "\n" + R"(
file reference.xml <<END
<trivo_fchba_reference><devices><device>
  <device_id value="1077.2532.1077.015D"/><model value="QLE2562"/><bios value="3.28"/>
</device></devices></trivo_fchba_reference>
END
)";
    SimHost host = SimHost::FromText(text);
    ASSERT_EQ(host.RunShell(make_sysfs + "true").status, 0);

    const CommandResult r = host.Run({QLogicBinary(), "/s", "/d", "report.xml"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "");  // no shell complaint either
    // Every adapter was identified through its hostile directory.
    const std::string report = host.ReadFile("report.xml");
    std::size_t devices = 0;
    for (std::size_t at = report.find("<device>"); at != std::string::npos; at = report.find("<device>", at + 1))
        ++devices;
    EXPECT_EQ(devices, kHostileNames.size()) << report;
    EXPECT_EQ(host.RunShell("ls -A /var/vbx").out, "Component.log\n");
}

}  // namespace
}  // namespace fcfw::test
