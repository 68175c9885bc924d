// Each vendor's Flash: what the tool's end is logged as and what result the
// component makes of it.
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include "tests/vendors/vendor_fixture.h"
#include "vendors/brocade/brocade_component.h"
#include "vendors/emulex/emulex_component.h"
#include "vendors/qlogic/qlogic_component.h"

namespace fcfw::test {
namespace {

enum class Vendor { kQLogic, kBrocade, kEmulex };

// Each call builds a new component of the vendor and flashes with it, so the command goes to
// whatever RecordingShell the caller has installed. The final -1 is reached only for a value
// outside the enum.
int FlashWith(Vendor vendor) {
    switch (vendor) {
        case Vendor::kQLogic: return Exposed<QLogicComp::CComponent>().Flash();
        case Vendor::kBrocade: return Exposed<BrocadeComp::CComponent>().Flash();
        case Vendor::kEmulex: return Exposed<EmulexComp::CComponent>().Flash();
    }
    return -1;
}

struct ExitCase {
    Vendor vendor;
    int status;     // what system() returned
    int exit_code;  // what the log reports
    int result;     // what Flash returns
};

class FlashExitCodes : public ComponentTest {};

TEST_F(FlashExitCodes, TableOfEveryVendor) {
    // system() returns -1 when no shell could be started. QLogic and Emulex log and return that as
    // 127, while Brocade still turns it into 7.
    const int no_shell = -1;
    // Kill statuses are logged as 128 plus the signal, the number a shell reports for a killed
    // command, and only QLogic and Emulex return that number unchanged.
    const ExitCase cases[] = {
        // QLogic: 0 -> 1, 1 -> 3, the failures of mask 0x347FC -> 7, the rest unchanged.
        {Vendor::kQLogic, ExitedWith(0), 0, 1},
        {Vendor::kQLogic, ExitedWith(1), 1, 3},
        {Vendor::kQLogic, ExitedWith(2), 2, 7},
        {Vendor::kQLogic, ExitedWith(9), 9, 7},
        {Vendor::kQLogic, ExitedWith(10), 10, 7},
        {Vendor::kQLogic, ExitedWith(11), 11, 11},
        {Vendor::kQLogic, ExitedWith(12), 12, 12},
        {Vendor::kQLogic, ExitedWith(13), 13, 13},
        {Vendor::kQLogic, ExitedWith(14), 14, 7},
        {Vendor::kQLogic, ExitedWith(15), 15, 15},
        {Vendor::kQLogic, ExitedWith(16), 16, 7},
        {Vendor::kQLogic, ExitedWith(17), 17, 7},
        {Vendor::kQLogic, ExitedWith(18), 18, 18},
        {Vendor::kQLogic, ExitedWith(40), 40, 40},
        {Vendor::kQLogic, ExitedWith(127), 127, 127},  // the shell found no engine
        {Vendor::kQLogic, ExitedWith(255), 255, 255},
        {Vendor::kQLogic, KilledBy(SIGSEGV), 128 + SIGSEGV, 128 + SIGSEGV},
        {Vendor::kQLogic, KilledBy(SIGKILL), 128 + SIGKILL, 128 + SIGKILL},
        {Vendor::kQLogic, no_shell, 127, 127},
        // Brocade: 0 -> 1, anything else -> 7.
        {Vendor::kBrocade, ExitedWith(0), 0, 1},
        {Vendor::kBrocade, ExitedWith(1), 1, 7},
        {Vendor::kBrocade, ExitedWith(255), 255, 7},
        {Vendor::kBrocade, KilledBy(SIGSEGV), 128 + SIGSEGV, 7},
        {Vendor::kBrocade, no_shell, 127, 7},
        // Emulex: 0 -> 1, 1 -> 3, 2-6 -> 7, 7 and above unchanged.
        {Vendor::kEmulex, ExitedWith(0), 0, 1},
        {Vendor::kEmulex, ExitedWith(1), 1, 3},
        {Vendor::kEmulex, ExitedWith(2), 2, 7},
        {Vendor::kEmulex, ExitedWith(4), 4, 7},
        {Vendor::kEmulex, ExitedWith(6), 6, 7},
        {Vendor::kEmulex, ExitedWith(7), 7, 7},
        {Vendor::kEmulex, ExitedWith(9), 9, 9},
        {Vendor::kEmulex, ExitedWith(255), 255, 255},
        {Vendor::kEmulex, KilledBy(SIGABRT), 128 + SIGABRT, 128 + SIGABRT},
        {Vendor::kEmulex, no_shell, 127, 127},
    };
    for (const ExitCase& c : cases) {
        // The log file is removed before each row, so LogBytes holds only this flash's lines.
        std::remove(kLogPath);
        // The shell is made inside the loop, so each row's status answers only that row's flash,
        // and the previous runner is back before the next row.
        RecordingShell shell(c.status);
        const int result = FlashWith(c.vendor);
        const std::string log = LogBytes();
        // The trace names the vendor by its enum value (0 QLogic, 1 Brocade, 2 Emulex) and the raw
        // status, so ExitedWith(1) shows as 256.
        SCOPED_TRACE("vendor " + std::to_string(static_cast<int>(c.vendor)) + ", status " + std::to_string(c.status));
        EXPECT_EQ(result, c.result);
        const std::string exit_line = "Flash Engine exit code: " + std::to_string(c.exit_code) + "\n";
        // Only the final line is compared, so whatever the component logs before the exit line
        // does not affect this table.
        ASSERT_GE(log.size(), exit_line.size());
        EXPECT_EQ(log.substr(log.size() - exit_line.size()), exit_line);
    }
}

}  // namespace
}  // namespace fcfw::test
