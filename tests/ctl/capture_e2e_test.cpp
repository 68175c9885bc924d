// fcfwctl capture, replayed: on every simulated host, the capture replayed as
// a host of its own gives the same discovery reports from the three programs
// and the same fcfwctl devices document, byte for byte; with --anonymize the
// same once each value is replaced by its stand-in, and none of the host's serial numbers
// or WWNs is in the capture. Taking a capture starts nothing of the package
// and writes nothing but its file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <ostream>
#include <utility>

#include "tests/ctl/ctl_run.h"
#include "tests/support/real_library_leaks.h"

namespace fcfw::test {
namespace {

using sim::SimHost;

const char* const kPrograms[] = {"fcfw", "fcfw-brocade", "fcfw-emulex"};

// What a host shows: each program's discovery (status and report bytes) and
// fcfwctl devices.
struct Discovery {
    std::map<std::string, std::string> results;
};

Discovery Discover(SimHost& host) {
    Discovery d;
    for (const char* program : kPrograms) {
        const std::string report = std::string("report-") + program + ".xml";
        const sim::CommandResult r = host.Run({ProgramBinary(program), "/s", "/d", report}, kRunSeconds);
        d.results[program] = "status " + std::to_string(r.status) + "\n" +
                             (host.HasFile(report) ? host.ReadFile(report) : std::string("(no report)"));
    }
    const sim::CommandResult devices = RunCtl(host, {"devices", "--json"});
    EXPECT_EQ(devices.status, 0) << devices.err;
    d.results["devices"] = devices.out;
    return d;
}

// The empty host gets a reference file, so that its package is captured too.
SimHost HostNamed(const std::string& name) {
    SimHost host = SimHost::FromFile(name);
    if (name == "empty")
        host.Append(
            R"(file reference.xml "<trivo_fchba_reference><devices><device><device_id value=\"1077.2532\"/></device></devices></trivo_fchba_reference>\n")");
    return host;
}

// The host's Emulex kit block: a capture never holds the kit (its script is
// never run), so its replay is given the same kit, as support would use the
// package the field report names.
std::string KitBlock(const std::string& host_text) {
    std::string block;
    std::string tag;
    bool in_kit = false;
    std::size_t start = 0;
    while (start < host_text.size()) {
        std::size_t end = host_text.find('\n', start);
        if (end == std::string::npos) end = host_text.size();
        const std::string line = host_text.substr(start, end - start);
        start = end + 1;
        if (!tag.empty()) {
            block += line + "\n";
            if (line == tag) tag.clear();
            continue;
        }
        if (line.compare(0, 4, "kit ") == 0) {
            in_kit = true;
        } else if (in_kit && !line.empty() && line[0] != ' ' && line[0] != '\t' && line[0] != '#') {
            in_kit = false;
        }
        if (!in_kit) continue;
        block += line + "\n";
        const std::size_t here = line.find("<<");
        if (here != std::string::npos) tag = line.substr(here + 2);
    }
    return block;
}

std::string Capture(SimHost& host, const std::vector<std::string>& options) {
    std::vector<std::string> args = {"capture", "--package", "."};
    args.insert(args.end(), options.begin(), options.end());
    const sim::CommandResult r = RunCtl(host, args);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

Discovery Replay(const std::string& capture, const std::string& original_text) {
    SimHost replay = SimHost::FromText(capture + "\n" + KitBlock(original_text));
    return Discover(replay);
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// What identifies each adapter in a devices document, in order.
std::vector<std::string> Identifying(const Json& adapter) {
    std::vector<std::string> values = {adapter.at("serial_number"), adapter.at("node_wwn")};
    for (const Json& wwn : adapter.at("port_wwns")) values.push_back(wwn);
    return values;
}

// The stand-ins, paired with what they stand for through the two devices
// documents (the same adapters in the same order).
std::vector<std::pair<std::string, std::string>> StandIns(const std::string& original, const std::string& replayed) {
    const Json before = Json::parse(original).at("adapters");
    const Json after = Json::parse(replayed).at("adapters");
    std::vector<std::pair<std::string, std::string>> pairs;
    EXPECT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i) {
        const auto from = Identifying(before[i]);
        const auto to = Identifying(after[i]);
        for (std::size_t k = 0; k < std::min(from.size(), to.size()); ++k)
            if (!from[k].empty() && from[k] != "0000000000000000") pairs.emplace_back(from[k], to[k]);
    }
    return pairs;
}

std::string WithStandIns(std::string text, const std::vector<std::pair<std::string, std::string>>& stand_ins) {
    for (const auto& [original, stand_in] : stand_ins)
        for (std::size_t at = text.find(original); at != std::string::npos; at = text.find(original, at))
            text.replace(at, original.size(), stand_in), at += stand_in.size();
    return text;
}

class CaptureOnHost : public sim::SimHostTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(CaptureOnHost, ReplaysAsTheSameHost) {
    if (GetParam() == "fcoe-hbalinux") fcfw::test::SuppressRealLibraryLeaks();
    SimHost host = HostNamed(GetParam());
    const std::string capture = Capture(host, {});
    const std::string anonymized = Capture(host, {"--anonymize"});
    const Discovery original = Discover(host);

    const Discovery replayed = Replay(capture, host.Text());
    for (const auto& [what, bytes] : original.results) {
        SCOPED_TRACE(what);
        EXPECT_EQ(replayed.results.at(what), bytes);
    }

    const Discovery stand_in = Replay(anonymized, host.Text());
    const auto pairs = StandIns(original.results.at("devices"), stand_in.results.at("devices"));
    for (const auto& [what, bytes] : original.results) {
        SCOPED_TRACE("anonymized " + what);
        EXPECT_EQ(stand_in.results.at(what), WithStandIns(bytes, pairs));
    }
    // Neither a serial number nor a WWN of the host, in any spelling.
    const std::string text = Lower(anonymized);
    for (const auto& [value, replaced] : pairs) {
        std::string bare = Lower(value);
        bare.erase(std::remove(bare.begin(), bare.end(), ':'), bare.end());
        EXPECT_EQ(text.find(Lower(value)), std::string::npos) << value;
        EXPECT_EQ(text.find(bare), std::string::npos) << value;
        EXPECT_NE(value, replaced);
    }
}

INSTANTIATE_TEST_SUITE_P(EverySimulatedHost, CaptureOnHost, ::testing::ValuesIn(SimulatedHosts()),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

class CaptureTest : public sim::SimHostTest {};

// One QLogic adapter, served either by its vendor's FC-HBA library or by a
// generic one (its identity then comes from the vendor's library, loaded
// directly); `failure` goes into the vendor's library block.
std::string OneAdapterHost(bool direct, const std::string& failure) {
    const std::string adapter = R"(adapter q0
  name qlogic-qle2562-0
  Manufacturer QLogic Corporation
  SerialNumber RFC0902K33401
  Model QLE2562
  NodeWWN 20:00:00:1b:32:8a:5c:10
  OptionROMVersion v.2.02
  pci 0000:05:00.0 1077:2532 1077:015d
  port
    PortWWN 21:00:00:1b:32:8a:5c:10
    statistics 86400 120334 4812 118221 4620 2 1 0 0 0 3 0 0 12 0
file reference.xml "<trivo_fchba_reference><devices><device><device_id value=\"1077.2532.1077.015D\"/><bios value=\"3.28\"/></device></devices></trivo_fchba_reference>\n"
)";
    if (!direct)
        return "hba.conf \"qlogic\\t/usr/lib/libqlsdm.so\\n\"\n" + adapter +
               "library /usr/lib/libqlsdm.so\n  serves q0\n" + failure;
    return "hba.conf \"generic\\t/usr/lib/libfchba_generic.so\\n\"\n" + adapter +
           "library /usr/lib/libfchba_generic.so\n  serves q0\nlibrary /usr/lib64/libqlsdm-x86_64.so\n  serves q0\n" +
           failure;
}

// fcfw's discovery and fcfwctl devices.
std::vector<std::string> QLogicDiscovery(SimHost& host) {
    const sim::CommandResult r = host.Run({ProgramBinary("fcfw"), "/s", "/d", "r.xml"}, kRunSeconds);
    const sim::CommandResult devices = RunCtl(host, {"devices", "--json"});
    return {std::to_string(r.status), host.HasFile("r.xml") ? host.ReadFile("r.xml") : "", devices.out};
}

struct FailureRow {
    std::string name;
    bool direct;
    std::string failure;
};

// Test names show the row by its name.
void PrintTo(const FailureRow& row, std::ostream* out) { *out << row.name; }

// Every way a library can fail that changes what fcfw reads.
std::vector<FailureRow> FailureRows() {
    std::vector<FailureRow> rows;
    for (const char* line : {"", "fail register", "fail version", "fail load", "lacks HBA_RegisterLibrary", "fail name",
                             "fail open", "fail attributes", "fail port-attributes", "fail statistics",
                             "fail vbxfc-attributes", "fail vbxfc-wwn", "lacks VBXFC_GetAdapterAttributes2"})
        rows.push_back(
            {std::string("serving ") + (*line ? line : "none"), false, *line ? "  " + std::string(line) + "\n" : ""});
    for (const char* line : {"", "fail vbxfc-load", "fail vbxfc-open", "fail vbxfc-attributes", "fail vbxfc-wwn",
                             "lacks VBXFC_OpenAdapter"})
        rows.push_back(
            {std::string("direct ") + (*line ? line : "none"), true, *line ? "  " + std::string(line) + "\n" : ""});
    return rows;
}

class CaptureOfFailure : public sim::SimHostTest, public ::testing::WithParamInterface<FailureRow> {};

// The replay of the capture fails alike, so fcfw decides and reports alike.
TEST_P(CaptureOfFailure, ReplaysAlike) {
    SimHost host = SimHost::FromText(OneAdapterHost(GetParam().direct, GetParam().failure));
    const std::string capture = Capture(host, {});
    SimHost replay = SimHost::FromText(capture);
    EXPECT_EQ(QLogicDiscovery(replay), QLogicDiscovery(host)) << capture;
}

INSTANTIATE_TEST_SUITE_P(EveryLibraryFailure, CaptureOfFailure, ::testing::ValuesIn(FailureRows()),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// A library of /etc/hba.conf that is not there at all: on the replaying
// machine a file at that path is hidden, not taken.
TEST_F(CaptureTest, AMissingLibraryStaysMissing) {
    SimHost host =
        SimHost::FromText("hba.conf \"hbalinux\\t/usr/lib/libhbalinux.so.2\\n\"\nhide /usr/lib/libhbalinux.so.2\n");
    const std::string capture = Capture(host, {});
    EXPECT_NE(capture.find("hide /usr/lib/libhbalinux.so.2"), std::string::npos) << capture;
    SimHost replay = SimHost::FromText(capture);
    EXPECT_EQ(QLogicDiscovery(replay), QLogicDiscovery(host));
}

// The mixed host's package has both engines and the Emulex kit: none of
// them starts, the log stays unwritten, and the file named is the only
// thing written anywhere on the host.
TEST_F(CaptureTest, StartsNothingAndWritesOnlyItsFile) {
    SimHost host = SimHost::FromFile("mixed");
    host.Run({"/bin/true"});  // the host's /sys is laid out by its first command
    const std::string root = host.Folder() + "/root";
    const auto before = Snapshot(root);
    const auto package_before = Snapshot(host.PackageDir());

    const sim::CommandResult r = RunCtl(host, {"capture", "--package", ".", "--anonymize", "-o", "/captured.host"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(host.EngineCalls().size(), 0u);
    EXPECT_EQ(host.Log(), "");
    EXPECT_EQ(Snapshot(host.PackageDir()), package_before);
    auto after = Snapshot(root);
    ASSERT_EQ(after.count("/captured.host"), 1u);
    EXPECT_NE(after["/captured.host"].find("file reference.xml"), std::string::npos);
    after.erase("/captured.host");
    EXPECT_EQ(after, before);

    struct stat info {};
    ASSERT_EQ(stat((root + "/captured.host").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Libraries repeat the serial number, the WWNs and the host name in their
// free texts (symbolic names): an anonymized capture holds none of them
// anywhere, in any spelling, and still replays as the same host.
TEST_F(CaptureTest, AnonymizedFreeTextsLoseWhatIdentifiesTheHost) {
    char name[256] = {};
    ASSERT_EQ(gethostname(name, sizeof name - 1), 0);
    const std::string host_name = name;
    SimHost host = SimHost::FromText(R"(hba.conf "qlogic\t/usr/lib/libqlsdm.so\n"
adapter q0
  name qlogic-qle2562-0
  Manufacturer QLogic Corporation
  SerialNumber RFE1234A5678
  Model QLE2562
  NodeWWN 20:00:00:1b:32:8a:5c:10
  NodeSymbolicName "QLE2562 FW:v5.06.03 DVR:v8.03 )" +
                                     host_name + R"( 2000001B328A5C10"
  OptionROMVersion v.2.02
  pci 0000:05:00.0 1077:2532 1077:015d
  port
    PortWWN 21:00:00:1b:32:8a:5c:10
    PortSymbolicName "port 21:00:00:1B:32:8A:5C:10 of RFE1234A5678 on )" +
                                     host_name + R"("
library /usr/lib/libqlsdm.so
  serves q0
)");
    const std::string capture = Lower(Capture(host, {"--anonymize"}));
    std::vector<std::string> identifying = {"rfe1234a5678", "20:00:00:1b:32:8a:5c:10", "2000001b328a5c10",
                                            "21:00:00:1b:32:8a:5c:10", "2100001b328a5c10"};
    if (host_name.size() >= 4) identifying.push_back(Lower(host_name));
    for (const std::string& value : identifying) EXPECT_EQ(capture.find(value), std::string::npos) << value;
    EXPECT_NE(capture.find("serial0001"), std::string::npos);

    const std::string devices = Discover(host).results.at("devices");
    SimHost replay = SimHost::FromText(Capture(host, {"--anonymize"}));
    const std::string replayed = Discover(replay).results.at("devices");
    EXPECT_EQ(replayed, WithStandIns(devices, StandIns(devices, replayed)));
}

TEST_F(CaptureTest, UsageErrors) {
    SimHost host = SimHost::FromFile("empty");
    const struct {
        std::vector<std::string> args;
        std::string error;
    } rows[] = {
        {{"capture", "--json"}, "capture takes no --json"},
        {{"devices", "--anonymize"}, "only capture takes --anonymize"},
        {{"history", "-o", "x"}, "only capture takes --output"},
        {{"capture", "--package", "/nowhere"}, "/nowhere"},
        {{"capture", "-o", "/nowhere/x"}, "cannot write /nowhere/x"},
    };
    for (const auto& row : rows) {
        const sim::CommandResult r = RunCtl(host, row.args);
        EXPECT_EQ(r.status, 2) << row.error;
        EXPECT_NE((r.out + r.err).find(row.error), std::string::npos) << r.out << r.err;
    }
}

}  // namespace
}  // namespace fcfw::test
