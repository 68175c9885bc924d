// The component's unit tests write the fixed /var/vbx/Component.log, so this
// program runs its tests on an empty simulated host: started anywhere else,
// it runs itself again through the host simulator and passes on the result.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "sim/testsupport/sim_host.h"
#include "tests/support/component_fixture.h"

namespace {

bool ListingOnly(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return true;
    }
    return false;
}

std::string OwnPath() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

int RunOnEmptyHost(int argc, char** argv) {
    std::vector<std::string> command{OwnPath()};
    command.insert(command.end(), argv + 1, argv + argc);
    fcfw::sim::SimHost host = fcfw::sim::SimHost::FromFile("empty");
    const fcfw::sim::CommandResult result = host.Run(command, 600);
    std::fwrite(result.out.data(), 1, result.out.size(), stdout);
    std::fwrite(result.err.data(), 1, result.err.size(), stderr);
    return result.status;
}

}  // namespace

int main(int argc, char** argv) {
    if (!fcfw::test::VarVbxIsPrivate() && !ListingOnly(argc, argv) && fcfw::sim::SimHost::NamespacesAvailable()) {
        return RunOnEmptyHost(argc, argv);
    }
    // Without a private namespace every component test skips (or fails,
    // where namespaces are required); see ComponentTest::SetUp.
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
