// fcfw with the real FC-HBA library under valgrind (memcheck): no memory
// error and no leak of fcfw's own; the library's own leaks are suppressed
// (libhbalinux.supp) and nothing else.
#include <gtest/gtest.h>

#include <string>

#include "tests/real_library/real_library_support.h"

namespace fcfw::test {
namespace {

using fcfw::sim::CommandResult;
using fcfw::sim::SimHost;

constexpr int kMemcheckError = 99;

using RealLibraryUnderMemcheck = RealLibraryTest;

TEST_F(RealLibraryUnderMemcheck, DiscoveryWithVendorIdentity) {
    SimHost host = SimHost::FromFile("fcoe-hbalinux");
    host.Append(
        "adapter eth2-identity\n  NodeWWN 10:00:00:1b:21:5c:10:00\n  pci 0000:03:00.0 8086:10fb 8086:000c\n"
        "library /usr/lib/bfahbaapi.so\n  serves eth2-identity\n");
    CommandResult r =
        host.Run({FCFW_VALGRIND, "-q", "--error-exitcode=99", "--leak-check=full",
                  "--show-leak-kinds=definite,indirect", "--errors-for-leak-kinds=definite,indirect",
                  "--suppressions=" FCFW_HBALINUX_SUPPRESSIONS, fcfw::test::QLogicBinary(), "/s", "/d", "report.xml"},
                 300);
    EXPECT_NE(r.status, kMemcheckError) << r.err;
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(host.ReadFile("report.xml").find("8086.10FB.8086.000C"), std::string::npos);
}

}  // namespace
}  // namespace fcfw::test
