/*
 * Checks WriteDiscoveryXml, which turns a component's DiscoveryInfo into the discovery report at
 * DiscoveryPath and returns whether it was saved. Expected documents are exact texts, pinning
 * element order, two-space indentation, attribute escaping and the self-closing empty devices
 * element. The failure tests cover bad paths, special files, a full or read-only file system and a
 * per-process file size limit, and require that a failed save leaves no partial report.
 * FileSizeLimit sets the limit for one scope and puts the old limit and SIGXFSZ handling back
 * afterward.
 */
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/component_fixture.h"

namespace fcfw::test {
namespace {

// Builds one fw_item; duration and shared are fixed at "120" and "no", which the expected texts
// repeat for every item.
FirmwareItem Item(const wchar_t* type, const wchar_t* firmware_id, const wchar_t* version, const wchar_t* active,
                  const wchar_t* action, const wchar_t* message) {
    return FirmwareItem{type, firmware_id, version, active, action, L"120", message, L"no"};
}

// The texts hold ampersands, quotes and angle brackets so the report must escape them; in
// kTwoDevices, say "hi" <now> becomes say &quot;hi&quot; &lt;now&gt;.
DiscoveryInfo TwoDevices() {
    DiscoveryInfo info;
    info.type = L"QLogic Fibre Channel HBA";
    DeviceEntry first{L"1077.2532.1077.015C", L"QLE2562", L"", L"", {}, {}};
    first.fw_items = {Item(L"Boot BIOS ROM", L"", L"3.00", L"2.10", L"upgrade", L""),
                      Item(L"Firmware", L"fw&1", L"5.06", L"5.06", L"rewrite", L"say \"hi\" <now>")};
    DeviceEntry second{L"1077.2532", L"QLE2560 \"B&W\"", L"3", L"1", {}, {}};
    second.fw_items = {Item(L"Boot BIOS ROM", L"", L"3.00", L"3.10", L"downgrade", L""),
                       Item(L"Firmware", L"", L"5.06", L"x", L"unknown", L"")};
    info.devices = {first, second};
    return info;
}

const char kTwoDevices[] =
    "<?xml version=\"1.0\"?>\n"
    "<qv_rom_discovery version=\"2.0.0.0\">\n"
    "  <type value=\"QLogic Fibre Channel HBA\"/>\n"
    "  <alt_name value=\"\"/>\n"
    "  <version value=\"\"/>\n"
    "  <takes_effect value=\"\"/>\n"
    "  <devices>\n"
    "    <device>\n"
    "      <device_id value=\"1077.2532.1077.015C\"/>\n"
    "      <product_id value=\"QLE2562\"/>\n"
    "      <busnumber value=\"\"/>\n"
    "      <funcnumber value=\"\"/>\n"
    "      <fw_item>\n"
    "        <type value=\"Boot BIOS ROM\"/>\n"
    "        <firmware_id value=\"\"/>\n"
    "        <version value=\"3.00\"/>\n"
    "        <active_version value=\"2.10\"/>\n"
    "        <action value=\"upgrade\"/>\n"
    "        <duration value=\"120\"/>\n"
    "        <message value=\"\"/>\n"
    "        <shared value=\"no\"/>\n"
    "      </fw_item>\n"
    "      <fw_item>\n"
    "        <type value=\"Firmware\"/>\n"
    "        <firmware_id value=\"fw&amp;1\"/>\n"
    "        <version value=\"5.06\"/>\n"
    "        <active_version value=\"5.06\"/>\n"
    "        <action value=\"rewrite\"/>\n"
    "        <duration value=\"120\"/>\n"
    "        <message value=\"say &quot;hi&quot; &lt;now&gt;\"/>\n"
    "        <shared value=\"no\"/>\n"
    "      </fw_item>\n"
    "    </device>\n"
    "    <device>\n"
    "      <device_id value=\"1077.2532\"/>\n"
    "      <product_id value=\"QLE2560 &quot;B&amp;W&quot;\"/>\n"
    "      <busnumber value=\"3\"/>\n"
    "      <funcnumber value=\"1\"/>\n"
    "      <fw_item>\n"
    "        <type value=\"Boot BIOS ROM\"/>\n"
    "        <firmware_id value=\"\"/>\n"
    "        <version value=\"3.00\"/>\n"
    "        <active_version value=\"3.10\"/>\n"
    "        <action value=\"downgrade\"/>\n"
    "        <duration value=\"120\"/>\n"
    "        <message value=\"\"/>\n"
    "        <shared value=\"no\"/>\n"
    "      </fw_item>\n"
    "      <fw_item>\n"
    "        <type value=\"Firmware\"/>\n"
    "        <firmware_id value=\"\"/>\n"
    "        <version value=\"5.06\"/>\n"
    "        <active_version value=\"x\"/>\n"
    "        <action value=\"unknown\"/>\n"
    "        <duration value=\"120\"/>\n"
    "        <message value=\"\"/>\n"
    "        <shared value=\"no\"/>\n"
    "      </fw_item>\n"
    "    </device>\n"
    "  </devices>\n"
    "</qv_rom_discovery>\n";

using DiscoveryXmlTest = ComponentTest;

TEST_F(DiscoveryXmlTest, TwoDevicesWithTwoItemsEach) {
    ProbeComponent component;
    component.Info() = TwoDevices();
    component.DiscoveryPath() = "report.xml";
    // A longer file already there must not leave trailing bytes after the shorter report.
    WriteFile("report.xml", std::string(10000, 'x'));  // replaced, not appended to
    ASSERT_TRUE(component.WriteDiscoveryXml());
    EXPECT_EQ(ReadFile("report.xml"), kTwoDevices);
    // A second write yields the same text, so writing is repeatable on one component.
    ASSERT_TRUE(component.WriteDiscoveryXml());  // the same document again
    EXPECT_EQ(ReadFile("report.xml"), kTwoDevices);
}

TEST_F(DiscoveryXmlTest, EmptyReportAndDeviceWithoutItems) {
    ProbeComponent component;
    component.DiscoveryPath() = WorkDir() + "/empty.xml";
    // Info is left default here, so every value is empty and devices has no children.
    ASSERT_TRUE(component.WriteDiscoveryXml());
    EXPECT_EQ(ReadFile("empty.xml"),
              "<?xml version=\"1.0\"?>\n"
              "<qv_rom_discovery version=\"2.0.0.0\">\n"
              "  <type value=\"\"/>\n"
              "  <alt_name value=\"\"/>\n"
              "  <version value=\"\"/>\n"
              "  <takes_effect value=\"\"/>\n"
              "  <devices/>\n"
              "</qv_rom_discovery>\n");

    // A device with no fw_items gets its own element and fields but no fw_item lines.
    component.Info().devices.push_back(DeviceEntry{L"id", L"model", L"", L"", {}, {}});
    ASSERT_TRUE(component.WriteDiscoveryXml());
    EXPECT_NE(ReadFile("empty.xml")
                  .find("  <devices>\n"
                        "    <device>\n"
                        "      <device_id value=\"id\"/>\n"
                        "      <product_id value=\"model\"/>\n"
                        "      <busnumber value=\"\"/>\n"
                        "      <funcnumber value=\"\"/>\n"
                        "    </device>\n"
                        "  </devices>\n"),
              std::string::npos);
}

TEST_F(DiscoveryXmlTest, UnsavableReportFailsWithoutLeavingAFile) {
    ASSERT_EQ(mkdir("dir", 0755), 0);
    // An empty path, a path in a missing folder and an existing directory must each return false.
    for (const char* path : {"", "missing/report.xml", "dir"}) {
        SCOPED_TRACE(path);
        ProbeComponent component;
        component.Info() = TwoDevices();
        component.DiscoveryPath() = path;
        EXPECT_FALSE(component.WriteDiscoveryXml());
    }
    // The failed saves must not create the missing folder or replace the directory.
    EXPECT_FALSE(Exists("missing"));
    struct stat st;
    ASSERT_EQ(stat("dir", &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

// Special files are written to like any file and never removed, also when
// the write fails.
TEST_F(DiscoveryXmlTest, SpecialFilesAreWrittenAndKept) {
    ProbeComponent component;
    component.Info() = TwoDevices();

    component.DiscoveryPath() = "/dev/full";
    // /dev/full opens but fails every write; the device must not be removed after the failure.
    EXPECT_FALSE(component.WriteDiscoveryXml());
    EXPECT_TRUE(Exists("/dev/full"));

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The write end is reached by name through /proc; nothing reads until WriteDiscoveryXml
    // returns, so the report has to fit in the pipe's buffer.
    component.DiscoveryPath() = "/proc/self/fd/" + std::to_string(fds[1]);
    EXPECT_TRUE(component.WriteDiscoveryXml());
    // Closing the write end lets the read loop end at end of file.
    close(fds[1]);
    std::string piped;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) piped.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    EXPECT_EQ(piped, kTwoDevices);
}

// A full or read-only file system: no half-written report is left behind.
TEST_F(DiscoveryXmlTest, FullOrReadOnlyFileSystem) {
    ASSERT_EQ(mkdir("small", 0755), 0);
    // Mounting needs privileges the test may not have, so it skips instead of failing.
    if (mount("fcfw-test", "small", "tmpfs", 0, "size=4k") != 0) {
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    }
    ProbeComponent component;
    // Twenty copies of the first device make a report well beyond the 4k size of the mount.
    for (int i = 0; i < 20; ++i) component.Info().devices.push_back(TwoDevices().devices[0]);
    component.DiscoveryPath() = "small/report.xml";
    EXPECT_FALSE(component.WriteDiscoveryXml());
    EXPECT_FALSE(Exists("small/report.xml"));

    // Remounting read-only keeps the same tmpfs; the second save must fail as well and still leave
    // no file.
    ASSERT_EQ(mount(nullptr, "small", nullptr, MS_REMOUNT | MS_RDONLY, "size=4k"), 0);
    EXPECT_FALSE(component.WriteDiscoveryXml());
    EXPECT_FALSE(Exists("small/report.xml"));
    ASSERT_EQ(umount("small"), 0);
}

// While it lives, files cannot grow beyond `bytes`: a write that crosses the
// limit is cut short and the next one fails, as on a disk with that little
// room left (and without the SIGXFSZ that would end the test).
class FileSizeLimit {
public:
    // Lowers only the soft limit and keeps the hard one, so the destructor can raise it back;
    // SIGXFSZ is ignored first so that a write past the limit fails with an error instead of
    // ending the process.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_limit_);
        saved_action_ = signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, saved_limit_.rlim_max};
        set_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // Puts back the saved limit and then the previous SIGXFSZ action, the reverse of the order the
    // constructor set them.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_limit_);
        signal(SIGXFSZ, saved_action_);
    }
    // Copies are refused, since each copy would restore the limit and signal action again.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    // False when setrlimit failed; the test then stops rather than judging saves made without a
    // limit.
    bool set() const { return set_; }

private:
    rlimit saved_limit_{};
    void (*saved_action_)(int) = SIG_DFL;
    bool set_ = false;
};

// A report that only partly fits is a failed save, not a torn report that
// passes for whole: nothing of it is left, through a link the file is emptied.
TEST_F(DiscoveryXmlTest, ReportThatOnlyPartlyFits) {
    ProbeComponent component;
    component.Info() = TwoDevices();
    ASSERT_EQ(symlink("target.xml", "link.xml"), 0);
    bool limited = false, saved_plain = true, saved_link = true;
    {
        // The whole report is one write, well below libxml2's buffer size.
        FileSizeLimit limit(200);
        // Results are kept in variables and checked after the block, so the limit is lifted before
        // any assertion or file read.
        limited = limit.set();
        component.DiscoveryPath() = "report.xml";
        saved_plain = component.WriteDiscoveryXml();
        component.DiscoveryPath() = "link.xml";
        // Through link.xml the write lands in target.xml, which the failed save must empty rather
        // than remove.
        saved_link = component.WriteDiscoveryXml();
    }
    // With 200 bytes allowed and a report several times larger, the single write is cut short.
    ASSERT_TRUE(limited);
    EXPECT_FALSE(saved_plain);
    EXPECT_FALSE(Exists("report.xml"));
    EXPECT_FALSE(saved_link);
    EXPECT_EQ(ReadFile("target.xml"), "");
}

}  // namespace
}  // namespace fcfw::test
