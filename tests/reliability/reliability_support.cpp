#include "tests/reliability/reliability_support.h"

#include <map>

namespace reliability {

const char kEngineOutput[] = "flashing\n";

std::string RunHeader() {
    return std::string(51, '-') + "\nLoading references...done.\nPerforming discovery...\n";
}

namespace {

const char kAdapter[] = R"(
adapter qlogic-0
  Model QLE2562
  NodeWWN 20:00:00:1b:32:8a:5c:10
  OptionROMVersion v.2.02 (07/14/2010)
  pci 0000:05:00.0 1077:2532 1077:015d
  port
    PortWWN 21:00:00:1b:32:8a:5c:10
)";

const char kQLogicReference[] = R"(
file reference.xml <<END
<trivo_fchba_reference><devices><device>
  <type value="Fibre Channel HBA"/><device_id value="1077.2532.1077.015D"/>
  <model value="QLE2562"/><bios value="3.28"/><duration value="120"/>
</device></devices></trivo_fchba_reference>
END
)";

}  // namespace

std::string QLogicHost(const std::string& library_lines, const std::string& engine) {
    return std::string("hba.conf \"qlogic\\t/usr/lib/libqlsdm.so\\n\"\n") + kAdapter +
           "library /usr/lib/libqlsdm.so\n  serves qlogic-0\n" + library_lines + kQLogicReference + engine;
}

std::string QLogicDirectHost(const std::string& vendor_lines) {
    return std::string("hba.conf \"generic\\t/usr/lib/fchba/libfchba.so\\n\"\n") + kAdapter +
           "library /usr/lib/fchba/libfchba.so\n  serves qlogic-0\n"
           "library /usr/lib/libqlsdm.so\n  serves qlogic-0\n" +
           vendor_lines + kQLogicReference + "engine qvqlafwupdate exit 0 stdout \"flashing\\n\"\n";
}

const char kEmulexKit[] = R"(kit 11.2.156.27
  query <<END
HBA=LPe12002-M8, Port WWN=10:00:00:00:c9:a1:b2:c3, PCI ID=F100, VID=10DF, SSID=F100, SVID=10DF, Firmware=US2.01A12, Boot Code=UB5.02A1, Status=ok
END
  exit-update 0
)";

std::string EmulexHost(const std::string& kit) {
    return R"(file reference.xml <<END
<trivo_fchba_reference><devices><device>
  <device_id value="10DF.F100.10DF.F100"/><model value="LPe12002"/>
  <firmware value="2.02A10"/><bios value="5.12A2"/><duration value="300"/>
</device></devices></trivo_fchba_reference>
END
file boot/UB512A2.PRG "boot image\n"
file firmware/US202A10.GRP "firmware image\n"
)" + kit;
}

std::string PackageSnapshot(fcfw::sim::SimHost& host, const std::vector<std::string>& except) {
    std::string skip;
    for (const std::string& path : except) skip += " -o -path './" + path + "'";
    const fcfw::sim::CommandResult r =
        host.RunShell("find . \\( -path './elxflashStandalone*'" + skip +
                      " \\) -prune -o -type f -print | LC_ALL=C sort | xargs -r md5sum");
    return r.status == 0 ? r.out : "snapshot failed: " + r.err;
}

testing::AssertionResult EveryLoadUnloaded(const fcfw::sim::SimHost& host) {
    std::map<std::string, int> loads;
    for (const fcfw::sim::TraceLine& t : host.Trace()) {
        if (t.call == "dlopen") ++loads[t.library];
        if (t.call.rfind("dlclose", 0) == 0) {
            --loads[t.library];
            if (t.call != "dlclose open-handles=0 vbxfc-open-handles=0")
                return testing::AssertionFailure() << t.library << ": " << t.call;
        }
    }
    for (const auto& [library, balance] : loads)
        if (balance != 0) return testing::AssertionFailure() << library << " loaded " << balance << " more times than unloaded";
    return testing::AssertionSuccess();
}

}  // namespace reliability
