/*
 * Sets up the component tests to run only where /var/vbx is a mount of its own. SetUp moves the
 * test into a new temporary directory and deletes the fixed log. TearDown returns to the earlier
 * directory and deletes the temporary tree. DeviceWithActions builds a device entry with one
 * firmware item per action.
 */
#include "tests/support/component_fixture.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "sim/testsupport/sim_host.h"

namespace fcfw::test {

// lstat makes a dangling symbolic link count as existing.
bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

namespace {

// std::remove deletes files and empty directories. Because the walk is depth-first, each directory
// is already empty when it is visited.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return std::remove(path); }

}  // namespace

// Reads the fifth field of each mountinfo line, the mount point, and looks for a mount at exactly
// /var/vbx.
bool VarVbxIsPrivate() {
    std::ifstream mounts("/proc/self/mountinfo");
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string id, parent, device, root, mount_point;
        if (fields >> id >> parent >> device >> root >> mount_point && mount_point == "/var/vbx") {
            return true;
        }
    }
    return false;
}

void ComponentTest::SetUp() {
    if (!VarVbxIsPrivate()) {
        // Never on the machine's own /var/vbx.
        FCFW_SIM_REQUIRE_NAMESPACES();
        // If the macro lets the test go on, namespaces are available, yet the test is running
        // outside the simulator.
        FAIL() << "not on a simulated host, although private namespaces are available";
    }
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    previous_dir_ = cwd;
    char dir[] = "/tmp/fcfw-component-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    work_dir_ = dir;
    ASSERT_EQ(chdir(dir), 0);
    // Removing the log at its fixed path gives each test an empty log.
    std::remove(kLogPath);
}

void ComponentTest::TearDown() {
    // Each step is guarded, so a SetUp that stopped early leaves nothing for TearDown to undo.
    if (!previous_dir_.empty()) {
        (void)chdir(previous_dir_.c_str());
    }
    if (!work_dir_.empty()) {
        // FTW_PHYS keeps the walk from following symbolic links, so a link is removed and its
        // target is left alone.
        nftw(work_dir_.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
}

DeviceEntry DeviceWithActions(const std::vector<const wchar_t*>& actions) {
    DeviceEntry entry;
    for (const wchar_t* action : actions) {
        FirmwareItem item;
        item.action = action;
        entry.fw_items.push_back(item);
    }
    return entry;
}

}  // namespace fcfw::test
