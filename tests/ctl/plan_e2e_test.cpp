// fcfwctl plan on every simulated host equals the vendor programs' own
// discovery reports item by item, decides as their install runs decide, and
// writes nothing: not into the package, not into /var/vbx.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <map>
#include <utility>

#include "tests/ctl/ctl_run.h"
#include "tests/support/real_library_leaks.h"

namespace fcfw::test {
namespace {

using sim::SimHost;

// The programs plan must find per host; hosts not listed here (a host added
// later, such as one with a real vendor library) are compared for whatever
// programs their package holds.
const std::map<std::string, std::vector<std::string>> kExpectedPrograms = {
    {"empty", {"fcfw", "fcfw-brocade", "fcfw-emulex"}},
    {"qlogic-single", {"fcfw"}},
    {"mixed", {"fcfw", "fcfw-brocade", "fcfw-emulex"}},
    {"large", {"fcfw", "fcfw-brocade"}},
    {"fcoe-hbalinux", {"fcfw"}},
};

// The empty host holds nothing; give it a package for all three programs, so
// that discovery without adapters (status 7) and an Emulex run without kit
// are compared too. A host whose package has no engine or kit gets fcfw's
// engine, so that fcfw is compared there.
SimHost HostNamed(const std::string& name) {
    SimHost host = SimHost::FromFile(name);
    const std::string& text = host.Text();
    if (name != "empty" && text.find("\nengine ") == std::string::npos && text.find("\nkit ") == std::string::npos)
        host.Append("engine qvqlafwupdate exit 0\n");
    if (name == "empty") {
        host.Append(
            R"(file reference.xml "<trivo_fchba_reference><devices><device><device_id value=\"1077.2532\"/></device></devices></trivo_fchba_reference>"
engine qvqlafwupdate exit 0
engine bcu exit 0
file fcfw-emulex "placeholder"
)");
    }
    return host;
}

std::string VarVbx(const SimHost& host) { return host.Folder() + "/root/var/vbx"; }

// Every row that names its adapter joins one devices entry on the node WWN,
// with the same identity; rows of the programs that scan the FC-HBA
// libraries always name theirs.
void ExpectRowsJoinDevices(const Json& plan, const Json& devices) {
    for (const Json& program : plan.at("programs")) {
        for (const Json& row : program.at("devices")) {
            const Json& adapter = row.at("adapter");
            if (program.at("program") != "fcfw-emulex") {
                EXPECT_FALSE(adapter.is_null()) << row;
            }
            if (adapter.is_null()) continue;
            int joined = 0;
            for (const Json& entry : devices.at("adapters")) {
                if (entry.at("node_wwn") != adapter.at("node_wwn")) continue;
                ++joined;
                for (const char* key : {"name", "serial_number", "port_wwns", "pci_location"})
                    EXPECT_EQ(entry.at(key), adapter.at(key)) << key;
            }
            EXPECT_EQ(joined, 1) << row;
        }
    }
}

class PlanOnHost : public sim::SimHostTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(PlanOnHost, EqualsDiscoveryReportsAndWritesNothing) {
    if (GetParam() == "fcoe-hbalinux") fcfw::test::SuppressRealLibraryLeaks();
    SimHost host = HostNamed(GetParam());
    host.Build();
    const auto package_before = Snapshot(host.PackageDir());
    const auto vbx_before = Snapshot(VarVbx(host));

    // The Emulex kit is unpacked below TMPDIR and removed again.
    const std::string scratch = host.Folder() + "/scratch";
    ASSERT_EQ(mkdir(scratch.c_str(), 0700), 0);
    const Json plan = RunCtlJson(host, {"plan"}, kAnyPlanStatus, scratch);
    EXPECT_EQ(Snapshot(scratch), (std::map<std::string, std::string>{})) << "the kit's scratch folder is left";
    ExpectRowsJoinDevices(plan, RunCtlJson(host, {"devices"}));
    RunCtlJson(host, {"check"}, kAnyCheckStatus);

    EXPECT_EQ(Snapshot(host.PackageDir()), package_before) << "fcfwctl wrote into the package";
    EXPECT_EQ(Snapshot(VarVbx(host)), vbx_before) << "fcfwctl wrote into /var/vbx";
    EXPECT_EQ(host.Log(), "");
    // No engine ran; the Emulex kit's script was only asked for the
    // adapters, from its scratch copy.
    for (const sim::EngineCall& call : host.EngineCalls()) {
        EXPECT_EQ(call.args, std::vector<std::string>{"/q"}) << call.engine;
        EXPECT_NE(call.cwd, host.PackageDir()) << call.engine;
    }
    EXPECT_EQ(plan.at("package"), host.PackageDir());

    std::vector<std::string> programs;
    for (const Json& program : plan.at("programs")) programs.push_back(program.at("program"));
    const auto expected = kExpectedPrograms.find(GetParam());
    if (expected != kExpectedPrograms.end()) {
        EXPECT_EQ(programs, expected->second);
    }

    // Each program's own discovery, after fcfwctl is done (fcfw-emulex
    // unpacks its kit into the package).
    for (const Json& program : plan.at("programs")) {
        const std::string name = program.at("program");
        SCOPED_TRACE(name);
        const std::string report = "report-" + name + ".xml";
        const sim::CommandResult r = host.Run({ProgramBinary(name), "/s", "/d", report}, kRunSeconds);
        EXPECT_EQ(r.status, program.at("discovery_status").get<int>());
        if (r.status != 3) {
            EXPECT_FALSE(host.HasFile(report));
            EXPECT_EQ(program.at("devices"), Json::array());
            continue;
        }
        EXPECT_EQ(ReportAsPlan(host.ReadFile(report)), PlanAsReport(program));
    }
}

INSTANTIATE_TEST_SUITE_P(EverySimulatedHost, PlanOnHost, ::testing::ValuesIn(SimulatedHosts()), [](const auto& info) {
    std::string name = info.param;
    for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

class PlanTest : public sim::SimHostTest {};

// The empty host's reference file, and one whose only item on the QLogic
// host is already at the package's version.
const char kRewritePackage[] = R"(file reference.xml <<END
<trivo_fchba_reference><devices><device>
  <device_id value="1077.2532.1077.015D"/><bios value="2.02"/>
</device></devices></trivo_fchba_reference>
END
)";

// The decision and the engine command equal what install runs do: an engine
// runs exactly when plan says so, with the command plan shows.
TEST_F(PlanTest, WouldFlashMatchesInstallRuns) {
    const std::pair<const char*, const char*> kHosts[] = {
        {"qlogic-single", ""}, {"qlogic-single", kRewritePackage}, {"mixed", ""}};
    for (const auto& [name, extra] : kHosts) {
        for (const bool forced : {false, true}) {
            SCOPED_TRACE(std::string(name) + (*extra ? " (rewrite)" : "") + (forced ? " /f" : ""));
            SimHost host = SimHost::FromFile(name);
            host.Append(extra);
            const Json plan = RunCtlJson(host, {"plan"}, kAnyPlanStatus);
            for (const Json& program : plan.at("programs")) {
                const std::size_t log_before = host.Log().size();
                std::vector<std::string> command = {ProgramBinary(program.at("program"))};
                if (forced) command.push_back("/f");
                host.Run(command);
                const std::string log = host.Log().substr(log_before);
                const bool flashed = log.find("Executing flash engine: ") != std::string::npos;
                EXPECT_EQ(flashed, program.at(forced ? "would_flash_forced" : "would_flash").get<bool>()) << log;
                const std::string engine = program.at(forced ? "engine_command_forced" : "engine_command");
                if (flashed) {
                    EXPECT_NE(log.find("Executing flash engine: " + engine), std::string::npos) << log;
                }
            }
        }
    }
}

// Without force nothing would flash (exit status 2), with it a rewrite.
TEST_F(PlanTest, RewriteNeedsForce) {
    SimHost host = SimHost::FromFile("qlogic-single");
    host.Append(kRewritePackage);
    const Json program = RunCtlJson(host, {"plan"}, 2).at("programs").at(0);
    EXPECT_EQ(program.at("devices").at(0).at("items").at(0).at("action"), "rewrite");
    EXPECT_FALSE(program.at("would_flash"));
    EXPECT_TRUE(program.at("would_flash_forced"));
    EXPECT_EQ(program.at("engine_command"), "./qvqlafwupdate");
    EXPECT_EQ(program.at("engine_command_forced"), "./qvqlafwupdate /f");
    const sim::CommandResult table = RunCtl(host, {"plan"});
    EXPECT_NE(table.out.find("install would flash: no; with /f: yes"), std::string::npos) << table.out;
}

// plan --package names another folder; a broken reference file is an
// error (1), a missing folder too, and each still gives one JSON document
// with the reason.
TEST_F(PlanTest, PackageOptionAndErrors) {
    SimHost host = SimHost::FromFile("qlogic-single");
    host.Append("file other/reference.xml \"<trivo_fchba_reference>\"\nfile other/qvqlafwupdate \"\"\n");
    const struct {
        std::vector<std::string> args;
        const char* reason;
    } kErrors[] = {
        {{"plan", "-p", "other"}, "reference.xml is missing or not well-formed"},
        {{"plan", "--package", "/no/such/folder"}, "/no/such/folder"},
    };
    for (const auto& error : kErrors) {
        SCOPED_TRACE(error.reason);
        EXPECT_EQ(RunCtl(host, error.args).status, 1);
        const Json document = RunCtlJson(host, error.args, 1);
        ASSERT_EQ(document.at("messages").size(), 1u);
        EXPECT_EQ(document.at("messages").at(0).at("severity"), "error");
        EXPECT_NE(document.at("messages").at(0).at("text").get<std::string>().find(error.reason), std::string::npos);
        EXPECT_FALSE(document.contains("programs"));
    }
}

}  // namespace
}  // namespace fcfw::test
