// The sysfs lookup of an adapter's PCI vendor and device IDs, with the shell
// replaced: the commands it runs and how it reads their answers.
#include "hba/pci_lookup.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/recording_shell.h"

namespace fcfw::hba {
namespace {

const char kFind[] = "find /sys -name subsystem_vendor | grep -i -e '0000:05:\\(\\w\\)*\\.0'";

class PciLookup : public testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/fcfw-pci-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        top_ = dir;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(top_, ignored);
    }

    // A device folder holding the given attribute files.
    std::string Device(const std::string& name, const std::vector<std::string>& files) {
        const std::string device = top_ + "/" + name;
        EXPECT_EQ(mkdir(device.c_str(), 0755), 0);
        for (const std::string& file : files) std::ofstream(device + "/" + file) << "0x0\n";
        return device;
    }

    std::string top_;
};

TEST_F(PciLookup, FindsTheDeviceWhoseSubsystemFilesNameBothIds) {
    const std::string device = Device("0000:05:00.0", {"subsystem_vendor", "subsystem_device", "vendor", "device"});
    const std::string quoted = "'" + device + "'";
    test::RecordingShell shell;
    shell.Answer("find ", device + "/subsystem_vendor\n");
    shell.Answer("cat " + quoted + "/subsystem_vendor", "2\n");
    shell.Answer("cat " + quoted + "/vendor", "0x1077\n0x2532\n");
    EXPECT_EQ(LookupPciId(0, 5, 0, 0x1077, 0x15d), "10772532");
    EXPECT_EQ(shell.Commands(), (std::vector<std::string>{
                                    kFind,
                                    "cat " + quoted + "/subsystem_vendor " + quoted +
                                        "/subsystem_device | grep -i -E '1077|015d' | wc -l",
                                    "cat " + quoted + "/vendor " + quoted + "/device",
                                }));
    EXPECT_EQ(shell.OpenStreams(), 0);
}

// A candidate lacking an attribute file is passed over without a command; one
// whose subsystem files name only one ID is passed over too.
TEST_F(PciLookup, CandidatesThatDoNotFitGiveNotAvailable) {
    const std::string partial = Device("0000:05:00.0", {"subsystem_vendor", "subsystem_device", "vendor"});
    const std::string other = Device("0000:05:01.0", {"subsystem_vendor", "subsystem_device", "vendor", "device"});
    test::RecordingShell shell;
    shell.Answer("find ", "\nno-slash\n" + partial + "/subsystem_vendor\n" + other + "/subsystem_vendor\n");
    shell.Answer("cat '" + other + "'/subsystem_vendor", "1\n");
    EXPECT_EQ(LookupPciId(0, 5, 0, 0x1077, 0x15d), "N/A");
    EXPECT_EQ(shell.Commands().size(), 2u);
}

}  // namespace
}  // namespace fcfw::hba
