// The sysfs lookup of an adapter's PCI vendor and device IDs over trees made
// in a temporary folder: the answers, that no command runs for them, and that
// they are the answers of the shell tools' lookup on the same tree.
#include "hba/pci_lookup.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "hba/pci_lookup_shell.h"
#include "shell/command_output.h"
#include "shell/quote.h"
#include "tests/support/recording_shell.h"

namespace fcfw::hba {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;  // name, content

// The four attribute files of a candidate folder, in this order; the test that drops a file relies
// on subsystem_device being last.
Files Device(const std::string& vendor, const std::string& device, const std::string& subsystem_vendor,
             const std::string& subsystem_device) {
    return {{"vendor", vendor},
            {"device", device},
            {"subsystem_vendor", subsystem_vendor},
            {"subsystem_device", subsystem_device}};
}

// A complete device whose subsystem files hold 0x1077 and 0x015d, the IDs most tests look for; its
// answer is "10772532".
Files QLogic() { return Device("0x1077\n", "0x2532\n", "0x1077\n", "0x015d\n"); }

class PciLookup : public testing::Test {
protected:
    // mkdtemp replaces the XXXXXX in dir in place and creates the folder, so each test gets its
    // own top_; a failure ends the test before anything is written.
    void SetUp() override {
        char dir[] = "/tmp/fcfw-pci-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        top_ = dir;
    }
    void TearDown() override {
        // The error_code overload keeps a failed removal from throwing during teardown.
        std::error_code ignored;
        std::filesystem::remove_all(top_, ignored);
    }

    // A folder below the top holding the given files.
    void Folder(const std::string& path, const Files& files) {
        std::filesystem::create_directories(top_ + "/" + path);
        // Each temporary ofstream writes content exactly, adding no newline, and closes at the end
        // of the statement, so files lacking a final newline or holding a NUL byte can be made.
        for (const auto& [name, content] : files) std::ofstream(top_ + "/" + path + "/" + name) << content;
    }

    // Builds a fresh SysfsIndex over top_ on every call, so it sees the tree as it is at that
    // moment; first and second are the two IDs sought in the subsystem files, matched in either
    // order.
    std::string Walk(unsigned domain, unsigned bus, unsigned function, unsigned first, unsigned second) {
        SysfsIndex index(top_);
        return LookupPciId(index, domain, bus, function, first, second);
    }

    std::string top_;
};

TEST_F(PciLookup, FindsTheDeviceWhoseSubsystemFilesNameBothIds) {
    Folder("devices/pci0000:05/0000:05:00.0", QLogic());
    // Records every command started while it lives; none may be.
    test::RecordingShell shell;
    // Folder 0000:05:00.0 gives domain 0, bus 5, function 0; the answer joins the vendor and
    // device values without "0x".
    EXPECT_EQ(Walk(0, 5, 0, 0x1077, 0x15d), "10772532");
    EXPECT_EQ(shell.Commands(), std::vector<std::string>{});
}

// A candidate lacking an attribute file is passed over; one whose subsystem
// files name only one ID is passed over too.
TEST_F(PciLookup, CandidatesThatDoNotFitGiveNotAvailable) {
    Files partial = QLogic();
    // Drops subsystem_device, the last of Device's files.
    partial.pop_back();
    Folder("a/0000:05:00.0", partial);
    // Its device number 01 does not rule it out; its subsystem_device 0x0999 matches neither ID,
    // so only one line matches.
    Folder("b/0000:05:01.0", Device("0x1077\n", "0x2532\n", "0x1077\n", "0x0999\n"));
    test::RecordingShell shell;
    EXPECT_EQ(Walk(0, 5, 0, 0x1077, 0x15d), "N/A");
    EXPECT_EQ(shell.Commands(), std::vector<std::string>{});
}

// The walk lists the candidates as find does: depth first, each directory in
// the order it reads, symbolic links not followed, and a directory of more
// than 10,000 entries sorted by inode where find's traversal does so.
TEST_F(PciLookup, ListsCandidatesInFindsOrder) {
    // A nested device, a second root, a bus folder and a folder itself named subsystem_vendor,
    // which find -name lists as well.
    for (const char* folder : {"devices/pci0000:00/0000:00:01.0", "devices/pci0000:00/0000:00:01.0/0000:01:00.0",
                               "devices/pci0000:80/0000:80:02.0", "bus/pci/devices", "subsystem_vendor/x"})
        Folder(folder, QLogic());
    // A link to the 0000:80:02.0 device is not followed, so that device's subsystem_vendor is
    // listed once, by its real path.
    ASSERT_EQ(symlink("../../devices/pci0000:80/0000:80:02.0", (top_ + "/bus/pci/devices/0000:80:02.0").c_str()), 0);
    // A dangling link named subsystem_vendor: find lists it by name though it leads nowhere.
    ASSERT_EQ(symlink("nowhere", (top_ + "/bus/subsystem_vendor").c_str()), 0);
    Folder("big", {});
    // 10,001 files plus the 14 folders d0, d3, ..., d39 give big 10,015 entries, past the 10,000
    // at which sorting by inode applies.
    for (int k = 0; k < 10001; ++k) std::ofstream(top_ + "/big/f" + std::to_string(k));
    for (int k = 0; k < 40; k += 3) Folder("big/d" + std::to_string(k), {{"subsystem_vendor", ""}});

    SysfsIndex index(top_);
    std::string walked;
    // One path per line, as find prints them.
    for (const std::string& path : index.Paths()) walked += path + "\n";
    EXPECT_TRUE(index.Faithful());
    // ShellQuoted keeps the temporary path a single argument to find.
    EXPECT_EQ(walked, ::ReadCommandOutput("find " + shell::ShellQuoted(top_) + " -name subsystem_vendor"));
}

struct Quirk {
    const char* name;
    std::vector<std::pair<std::string, Files>> folders;
    // The domain is always 0: both lookups are called with it.
    unsigned bus, function, first, second;
    const char* expected;  // null: whatever the shell tools say
    bool needs_shell;      // the walk leaves this lookup to the shell tools
};

// Each tree is built, walked and compared with the shell tools' answer. Among the lines of the two
// subsystem files exactly two must match first or second: one ID present in both files counts
// twice, three matching lines give "N/A", and a subsystem_vendor without its final newline joins
// the next file's first line, leaving one match. Upper-case hex and "0X" still match, and the
// answer comes out lower case.
const Quirk kQuirks[] = {
    {"a parent bridge's name counts",
     {{"devices/pci0000:00/0000:00:03.0/0000:05:00.1/0000:06:00.0", QLogic()}},
     5,
     1,
     0x1077,
     0x15d,
     "10772532",
     false},
    {"the device number is any run of word characters",
     {{"devices/x0000:05:Zz_9.1y", QLogic()}, {"devices/0000:05:0-0.1", Device("1", "2", "0x1077", "0x015d")}},
     5,
     1,
     0x1077,
     0x15d,
     "10772532",
     false},
    {"two candidates: the first find lists",
     {{"devices/pci0000:08/0000:08:00.0", QLogic()},
      {"devices/pci0000:08/0000:08:01.0", Device("0x1077\n", "0x2432\n", "0x1077\n", "0x015d\n")}},
     8,
     0,
     0x1077,
     0x15d,
     nullptr,
     false},
    {"subsystem IDs in upper case, hex without 0x",
     {{"d/0000:0a:00.3", Device("10DF\n", "F100\n", "0X10DF\n", "0XFE0A\n")}},
     0xa,
     3,
     0xfe0a,
     0x10df,
     "10dff100",
     false},
    {"a function above 9 and a bus in upper case",
     {{"d/0000:0B:00.A", QLogic()}},
     0xb,
     0xa,
     0x1077,
     0x15d,
     "10772532",
     false},
    {"a device folder missing a file",
     {{"d1/0000:05:00.0", {{"subsystem_vendor", "0x1077\n"}, {"subsystem_device", "0x015d\n"}, {"vendor", "0x1077\n"}}},
      {"d2/0000:05:00.0", Device("0x1077\n", "0x2422\n", "0x1077\n", "0x015d\n")}},
     5,
     0,
     0x1077,
     0x15d,
     "10772422",
     false},
    {"one ID in both files counts twice",
     {{"d/0000:05:00.0", Device("0x1077\n", "0x2532\n", "0x1077\n", "0x1077\n")}},
     5,
     0,
     0x1077,
     0x15d,
     "10772532",
     false},
    {"three matching lines are not two",
     {{"d/0000:05:00.0", Device("0x1077\n", "0x2532\n", "0x1077\n0x1077\n", "0x015d\n")}},
     5,
     0,
     0x1077,
     0x15d,
     "N/A",
     false},
    {"a subsystem file without its newline joins the next line",
     {{"d/0000:05:00.0", Device("0x1077\n", "0x2532\n", "0x1077", "0x015d\n")}},
     5,
     0,
     0x1077,
     0x15d,
     "N/A",
     false},
    {"a vendor file without its newline leaves one line",
     {{"d/0000:05:00.0", Device("0x1077", "0x2532\n", "0x1077\n", "0x015d\n")}},
     5,
     0,
     0x1077,
     0x15d,
     "N/A",
     false},
    {"a subsystem_vendor folder: both lines from the other file",
     {{"d/0000:05:00.0", {{"vendor", "0x1077\n"}, {"device", "0x2532\n"}, {"subsystem_device", "0x1077\n0x015d\n"}}},
      {"d/0000:05:00.0/subsystem_vendor", {}}},
     5,
     0,
     0x1077,
     0x15d,
     "10772532",
     false},
    {"hostile names: quotes, spaces, separators, a newline",
     {{"devices/o'dd \"q\" $(x) `y`;z/0000:0c:00.0", Device("10df\n", "f100\n", "10df\n", "f100\n")},
      {"devices/new\nline/0000:0c:00.0", Device("10df\n", "f101\n", "10df\n", "f100\n")},
      {"devices/end\n", QLogic()}},
     0xc,
     0,
     0x10df,
     0xf100,
     "10dff100",
     false},
    {"a name beyond ASCII the locale decides on",
     {{"d/0000:05:\xc3\xa9.1", QLogic()}},
     5,
     1,
     0x1077,
     0x15d,
     nullptr,
     true},
    {"a NUL byte in a subsystem file",
     {{"d/0000:05:00.0", Device("0x1077\n", "0x2532\n", std::string("0x1077\n\0", 8), "0x015d\n")}},
     5,
     0,
     0x1077,
     0x15d,
     nullptr,
     true},
};

class PciLookupQuirks : public PciLookup, public testing::WithParamInterface<Quirk> {};

TEST_P(PciLookupQuirks, WalkAnswersAsTheShellTools) {
    const Quirk& q = GetParam();
    for (const auto& [folder, files] : q.folders) Folder(folder, files);
    {
        test::RecordingShell shell;
        Walk(0, q.bus, q.function, q.first, q.second);
        // Commands are started exactly when the entry says the walk defers to the shell tools.
        EXPECT_EQ(!shell.Commands().empty(), q.needs_shell);
    }
    const std::string walked = Walk(0, q.bus, q.function, q.first, q.second);
    // The walk must equal the shell tools' answer on the same tree for every entry, including
    // those with no fixed answer.
    EXPECT_EQ(walked, ShellLookupPciId(top_, 0, q.bus, q.function, q.first, q.second));
    if (q.expected) {
        EXPECT_EQ(walked, q.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Trees, PciLookupQuirks, testing::ValuesIn(kQuirks),
                         [](const testing::TestParamInfo<Quirk>& info) {
                             // Descriptions hold spaces and quotes that test names cannot, so
                             // instances are named by index, quirk0 to quirk13.
                             return "quirk" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace fcfw::hba
