// fcfwctl check finds each planted package mistake, with its file and line,
// and passes sound packages (the sample package among them).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ctl/kit_check.h"
#include "ctl/reference_check.h"
#include "tests/ctl/ctl_run.h"

namespace fcfw::test {
namespace {

using ctl::IsDottedIdentityList;
using ctl::MissingKitParts;
using sim::SimHost;

// A reference file whose device fields start on line 4.
std::string Reference(const std::string& device_fields) {
    return "file reference.xml <<END\n<trivo_fchba_reference>\n  <devices>\n    <device>\n" + device_fields +
           "    </device>\n  </devices>\n</trivo_fchba_reference>\nEND\n";
}

const std::string kGoodFields = "      <device_id value=\"1077.2532.1077.015c\"/>\n      <bios value=\"3.43\"/>\n";
// Rows about reference contents add this line so that no engine finding is raised. Rows about
// missing package parts build on Reference(kGoodFields) and leave it out.
const std::string kQLogicEngine = "engine qvqlafwupdate exit 0\n";

// A row passes when some finding matches its file, its line and contains its message text.
struct Mistake {
    const char* name;
    std::string host;     // appended to the empty host
    std::string file;     // the finding's file
    int line;             // 0: no line
    std::string message;  // part of the finding's message
};

std::vector<Mistake> Mistakes() {
    const std::string device_id = "      <device_id value=\"1077.2532.1077.015c\"/>\n";
    const std::string entity =
        "file reference.xml <<END\n<!DOCTYPE r [\n<!ENTITY e \"x\">\n]>\n"
        "<trivo_fchba_reference/>\nEND\n";
    return {
        {"misspelt_attribute", Reference(device_id + "      <bios valu=\"3.43\"/>\n") + kQLogicEngine, "reference.xml",
         5, "attribute 'valu' of 'bios' is ignored"},
        {"empty_value", Reference(device_id + "      <bios value=\"\"/>\n") + kQLogicEngine, "reference.xml", 5,
         "'bios' has an empty value"},
        {"repeated_field", Reference(kGoodFields + "      <bios value=\"3.44\"/>\n") + kQLogicEngine, "reference.xml",
         6, "'bios' is repeated (first on line 5)"},
        {"identity_not_dotted", Reference("      <device_id value=\"10772532\"/>\n") + kQLogicEngine, "reference.xml",
         4, "not in the dotted hex form"},
        {"unknown_field", Reference(device_id + "      <bois value=\"3.43\"/>\n") + kQLogicEngine, "reference.xml", 5,
         "element 'bois' is not a device field"},
        {"device_without_identity", Reference("      <bios value=\"3.43\"/>\n") + kQLogicEngine, "reference.xml", 3,
         "a device without 'device_id'"},
        {"version_with_blank", Reference(device_id + "      <bios value=\"3.43 beta\"/>\n") + kQLogicEngine,
         "reference.xml", 5, "holds a blank"},
        {"not_well_formed", "file reference.xml \"<trivo_fchba_reference><devices>\"\n" + kQLogicEngine,
         "reference.xml", 1, "not well-formed XML"},
        {"entity_declaration", entity + kQLogicEngine, "reference.xml", 2, "an entity declaration"},
        {"schema_only",
         kQLogicEngine + "file reference.xml <<END\n<trivo_fchba_reference>\n<devices><device>"
                         "<device_id value=\"1077.2532\"/></device></devices>\n<devices><device>"
                         "<device_id value=\"1077.2533\"/></device></devices>\n</trivo_fchba_reference>\nEND\n",
         "reference.xml", 3, "schema: "},
        {"no_reference_file", kQLogicEngine, "reference.xml", 0, "the package has no reference.xml"},
        {"engine_is_a_folder", Reference(kGoodFields) + "file qvqlafwupdate/readme \"x\"\n", "qvqlafwupdate", 0,
         "qvqlafwupdate is not a regular file"},
        {"program_without_engine", Reference(kGoodFields) + "file fcfw \"x\"\n", "qvqlafwupdate", 0,
         "qvqlafwupdate is missing"},
        {"brocade_image_missing", Reference(kGoodFields) + "engine bcu exit 0\n", "bfa_boot_fw", 0,
         "bfa_boot_fw is missing"},
        {"emulex_without_kit",
         Reference(kGoodFields) + "file fcfw-emulex \"x\"\nfile boot/b \"x\"\nfile firmware/f \"x\"\n",
         "elxflashStandalone*.zip", 0, "no Emulex kit"},
        {"two_kits",
         Reference(kGoodFields) + "kit 1.0\nfile elxflashStandalone2.0.zip \"x\"\nfile boot/b \"x\"\n"
                                  "file firmware/f \"x\"\n",
         "elxflashStandalone*.zip", 0, "2 Emulex kits"},
        {"kit_not_a_zip",
         Reference(kGoodFields) + "file elxflashStandalone1.0.zip \"x\"\nfile boot/b \"x\"\n"
                                  "file firmware/f \"x\"\n",
         "elxflashStandalone1.0.zip", 0, "cannot be read as a zip archive"},
        {"no_boot_folder", Reference(kGoodFields) + "kit 1.0\nfile firmware/f \"x\"\n", "boot/", 0,
         "the package has no boot/ folder"},
    };
}

void PrintTo(const Mistake& m, std::ostream* os) { *os << m.name; }

bool HasFinding(const Json& findings, const Mistake& m) {
    for (const Json& f : findings) {
        const bool line_matches = m.line == 0 ? f.at("line").is_null() : f.at("line") == m.line;
        if (f.at("file") == m.file && line_matches &&
            f.at("message").get<std::string>().find(m.message) != std::string::npos)
            return true;
    }
    return false;
}

class CheckMistake : public sim::SimHostTest, public ::testing::WithParamInterface<Mistake> {};

TEST_P(CheckMistake, IsFound) {
    SimHost host = SimHost::FromFile("empty");
    // The row's text is appended to the empty host, so the planted mistake is the only part of its
    // package that differs from that host.
    host.Append(GetParam().host);
    // The third argument is the exit status expected from check: 1 when it finds problems.
    const Json check = RunCtlJson(host, {"check"}, 1);
    EXPECT_FALSE(check.at("ok"));
    EXPECT_TRUE(HasFinding(check.at("findings"), GetParam())) << check.dump(2);
}

INSTANTIATE_TEST_SUITE_P(PlantedMistakes, CheckMistake, ::testing::ValuesIn(Mistakes()),
                         [](const auto& info) { return std::string(info.param.name); });

class CheckTest : public sim::SimHostTest {};

// An absent file reads as an empty string, because nothing is copied from the unopened stream.
std::string ReadExample(const char* name) {
    std::ifstream in(std::string(FCFW_EXAMPLE_PACKAGE) + "/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The sample package passes (its engine is the vendor's, so the check can
// only warn that no vendor program is in it); so do the hosts' packages.
TEST_F(CheckTest, SoundPackagesPass) {
    SimHost sample = SimHost::FromFile("empty");
    sample.Append("file reference.xml <<END\n" + ReadExample("reference.xml") + "END\n");
    const Json check = RunCtlJson(sample, {"check"});
    EXPECT_TRUE(check.at("ok")) << check.dump(2);
    // Warnings alone leave ok true, so every finding here has to be a warning.
    for (const Json& f : check.at("findings")) EXPECT_EQ(f.at("severity"), "warning") << f.dump();

    for (const char* name : {"qlogic-single", "mixed"}) {
        SCOPED_TRACE(name);
        SimHost host = SimHost::FromFile(name);
        // The hosts' own packages must give an empty findings array, with not even a warning.
        const Json result = RunCtlJson(host, {"check", "--package", host.PackageDir()});
        EXPECT_TRUE(result.at("ok"));
        EXPECT_EQ(result.at("findings"), Json::array()) << result.dump(2);
    }
}

// The text form names file and line as compilers do and ends with a verdict.
TEST_F(CheckTest, TextFindingsNameFileAndLine) {
    SimHost host = SimHost::FromFile("empty");
    host.Append(Reference("      <device_id value=\"1077.2532.1077.015c\"/>\n      <bios valu=\"3.43\"/>\n") +
                kQLogicEngine);
    const sim::CommandResult r = RunCtl(host, {"check"});
    EXPECT_EQ(r.status, 1);
    // Text findings take the form "file:line: error: message", with the line counted as in the
    // Reference layout.
    EXPECT_NE(r.out.find("reference.xml:5: error: attribute 'valu' of 'bios' is ignored"), std::string::npos) << r.out;
    // The verdict line names the package folder, and the exit status is 1.
    EXPECT_NE(r.out.find(host.PackageDir() + ": problems found\n"), std::string::npos) << r.out;
}

// The rules the checks rest on, where the simulator cannot plant the case.
TEST(CheckRules, DottedIdentitiesAndKitParts) {
    // The good and bad lists show the rules. Each group is exactly four hex digits in either case,
    // and two to four groups are accepted while five are not. Ids are separated by single spaces;
    // a trailing dot or space, a colon or a non-hex digit fails, and so does an empty string.
    for (const char* good :
         {"1077.2532", "1077.2532.1077.015c", "1077.2532.1077.015D 1077.2532.1077.015E", "ABCD.ef01.2345"})
        EXPECT_TRUE(IsDottedIdentityList(good)) << good;
    for (const char* bad : {"", "10772532", "1077.2532.", "1077.2532.1077.015c.0000", "1077.253", "1077.2532 ",
                            "1077.2532  1077.2533", "1077:2532", "1077.253g"})
        EXPECT_FALSE(IsDottedIdentityList(bad)) << bad;

    // A kit needs lx/elxflash.sh, boot/ and firmware/ all under the same top folder.
    EXPECT_TRUE(MissingKitParts({"elxflashStandalone1/lx/elxflash.sh", "elxflashStandalone1/boot/",
                                 "elxflashStandalone1/firmware/x.grp"})
                    .empty());
    // The script sits under another folder and firmware/ is absent, so there are two messages:
    // first the script, then firmware/.
    const auto missing = MissingKitParts({"other/lx/elxflash.sh", "elxflashStandalone1/boot/"});
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_NE(missing[0].find("lx/elxflash.sh"), std::string::npos);
    EXPECT_NE(missing[1].find("firmware/"), std::string::npos);
}

}  // namespace
}  // namespace fcfw::test
