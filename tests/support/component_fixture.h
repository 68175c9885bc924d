// Support for the component's unit tests: a private working directory per
// test, file helpers, and a component whose steps the test scripts.
//
// The component writes its log to the fixed /var/vbx/Component.log, so these
// tests only ever run inside the host simulator's private mount namespace
// (component_main.cpp); the fixture refuses to start anywhere else.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "component/base_component.h"
#include "paths/host_paths.h"
#include "sim/testsupport/file_bytes.h"

namespace fcfw::test {

inline std::string ReadFile(const std::string& path) { return sim::ReadBytes(path); }
inline void WriteFile(const std::string& path, const std::string& bytes) { sim::WriteBytes(path, bytes); }
bool Exists(const std::string& path);

// True on a simulated host, which shows its own /var/vbx through a mount at
// exactly that place; on a real machine /var/vbx is a plain directory.
bool VarVbxIsPrivate();

inline constexpr const char* kLogPath = fcfw::paths::kLog;

// Makes a fresh temporary directory the working directory and removes the
// log, so every test starts from an empty log and without reference.xml.
class ComponentTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string LogBytes() const { return ReadFile(kLogPath); }
    const std::string& WorkDir() const { return work_dir_; }

private:
    std::string work_dir_;
    std::string previous_dir_;
};

// A component whose Discover, EvaluateFirmware and Flash the test controls;
// the members the steps work on are reachable from the test.
class ProbeComponent : public CBaseCmp {
public:
    std::function<bool(ProbeComponent&)> discover;  // empty: the base Discover
    std::function<void(ProbeComponent&)> evaluate;  // empty: nothing
    int flash_result = 0;
    int flash_calls = 0;

    bool Discover() override { return discover ? discover(*this) : CBaseCmp::Discover(); }
    void EvaluateFirmware() override {
        if (evaluate) evaluate(*this);
    }
    int Flash() override {
        ++flash_calls;
        return flash_result;
    }

    ComponentLog& Log() { return log; }
    bool& Silent() { return silent; }
    bool& SelfDiscovery() { return self_discovery; }
    bool& Force() { return force; }
    AdapterInventory& Inventory() { return inventory; }
    ReferenceData& References() { return references; }
    DiscoveryInfo& Info() { return info; }
    std::string& DiscoveryPath() { return discovery_path; }
};

// One device with the given item actions.
DeviceEntry DeviceWithActions(const std::vector<const wchar_t*>& actions);

}  // namespace fcfw::test
