/*
 * Builds the host description texts the reliability tests load into a simulated host, and takes
 * checksummed listings of the package directory. QLogicHost and QLogicDirectHost concatenate an
 * hba.conf line, the shared adapter block, one or two library blocks serving qlogic-0, the shared
 * reference file and an engine line, so a test's extra lines land inside a library block.
 * EmulexHost appends a kit part to the Emulex package text. PackageSnapshot runs in the host's
 * shell, so comparing two snapshots shows whether any package file changed.
 */
#include "tests/reliability/reliability_support.h"

#include "tests/support/emulex_package.h"

namespace fcfw::test {

// Same text as the stdout in the default engine lines of QLogicHost and QLogicDirectHost.
const char kEngineOutput[] = "flashing\n";

namespace {

// The PCI line's IDs 1077:2532 with subsystem 1077:015d are what the reference's device_id
// 1077.2532.1077.015D matches.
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
    // library_lines directly follow "serves qlogic-0", so they belong to that library's block; an
    // empty engine leaves the package without engine.
    return std::string("hba.conf \"qlogic\\t/usr/lib/libqlsdm.so\\n\"\n") + kAdapter +
           "library /usr/lib/libqlsdm.so\n  serves qlogic-0\n" + library_lines + kQLogicReference + engine;
}

std::string QLogicDirectHost(const std::string& vendor_lines) {
    return std::string("hba.conf \"generic\\t/usr/lib/fchba/libfchba.so\\n\"\n") + kAdapter +
           "library /usr/lib/fchba/libfchba.so\n  serves qlogic-0\n"
           "library /usr/lib/libqlsdm.so\n  serves qlogic-0\n" +
           vendor_lines + kQLogicReference + "engine qvqlafwupdate exit 0 stdout \"flashing\\n\"\n";
}

std::string EmulexHost(const std::string& kit) { return EmulexPackage() + kit; }

std::string PackageSnapshot(fcfw::sim::SimHost& host, const std::vector<std::string>& except) {
    std::string skip;
    // Each excepted path becomes another prune alternative: except {"a.xml"} prunes
    // ./elxflashStandalone* and ./a.xml.
    for (const std::string& path : except) skip += " -o -path './" + path + "'";
    // LC_ALL=C gives a byte-order listing whatever the locale; xargs -r skips md5sum when nothing
    // is listed.
    const fcfw::sim::CommandResult r = host.RunShell("find . \\( -path './elxflashStandalone*'" + skip +
                                                     " \\) -prune -o -type f -print | LC_ALL=C sort | xargs -r md5sum");
    // A failing shell gives the error text instead of a listing, so a comparison shows it.
    return r.status == 0 ? r.out : "snapshot failed: " + r.err;
}

}  // namespace fcfw::test
