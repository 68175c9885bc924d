/*
 * Builds host-description text for one Emulex adapter: the kit's query line, a package with
 * reference.xml and its boot and firmware images, and a kit block that prints a given query
 * output.
 */
#include "tests/support/emulex_package.h"

namespace fcfw::test {

const char kEmulexAdapterLine[] =
    "HBA=LPe12002-M8, Port WWN=10:00:00:00:c9:a1:b2:c3, PCI ID=F100, VID=10DF, SSID=F100, SVID=10DF, "
    "Firmware=US2.01A12, Boot Code=UB5.02A1, Status=ok";

// The device_id joins VID, PCI ID, SVID and SSID of kEmulexAdapterLine. Its firmware 2.02A10 and
// bios 5.12A2 are newer than the adapter's.
std::string EmulexPackage() {
    return R"(file reference.xml <<END
<trivo_fchba_reference><devices><device>
  <device_id value="10DF.F100.10DF.F100"/><model value="LPe12002"/>
  <firmware value="2.02A10"/><bios value="5.12A2"/><duration value="300"/>
</device></devices></trivo_fchba_reference>
END
file boot/UB512A2.PRG "boot image (stand-in)\n"
file firmware/US202A10.GRP "firmware image (stand-in)\n"
)";
}

// The query text goes into a here-document, and fields is appended as is, so its lines must carry
// their own indent.
std::string EmulexKit(const std::string& query, const std::string& fields) {
    return "kit 11.2.156.27\n  query <<END\n" + query + "\nEND\n" + fields;
}

}  // namespace fcfw::test
