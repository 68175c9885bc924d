/*
 * Checks ReferenceData::LoadReferences, which reads reference.xml from the working folder and
 * fills devices with one ReferenceDevice per device element under devices. The tests pin which
 * elements and value attributes are read, that devices keep document order, and that structurally
 * odd but well-formed files still load. Bad files, including entity expansion tricks, must fail
 * quickly and leave no devices, and a folder named like the file fails too.
 */
#include <sys/stat.h>

#include <chrono>

#include "tests/support/component_fixture.h"

namespace fcfw::test {
namespace {

using ReferenceDataTest = ComponentTest;

// Arguments follow the field order of ReferenceDevice, which the expectations use throughout.
ReferenceDevice Device(const wchar_t* type, const wchar_t* device_id, const wchar_t* model, const wchar_t* firmware,
                       const wchar_t* bios, const wchar_t* boot, const wchar_t* duration) {
    return ReferenceDevice{type, device_id, model, firmware, bios, boot, duration};
}

// The size check is an ASSERT so a short list stops before indexing past its end; each field is
// compared on its own so a failure names it.
void ExpectDevices(const std::vector<ReferenceDevice>& actual, const std::vector<ReferenceDevice>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("device " + std::to_string(i));
        EXPECT_EQ(actual[i].type, expected[i].type);
        EXPECT_EQ(actual[i].device_id, expected[i].device_id);
        EXPECT_EQ(actual[i].model, expected[i].model);
        EXPECT_EQ(actual[i].firmware, expected[i].firmware);
        EXPECT_EQ(actual[i].bios, expected[i].bios);
        EXPECT_EQ(actual[i].boot, expected[i].boot);
        EXPECT_EQ(actual[i].duration, expected[i].duration);
    }
}

TEST_F(ReferenceDataTest, PrettyPrintedFileYieldsDevicesInDocumentOrder) {
    WriteFile("reference.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!-- package reference -->\n"
              "<trivo_fchba_reference>\n"
              "  <discovery_app_path><![CDATA[./fcfw /d]]></discovery_app_path>\n"
              "  <installer_app_path><![CDATA[./fcfw]]></installer_app_path>\n"
              "  <devices>\n"
              "    <!-- first -->\n"
              "    <device>\n"
              "      <duration value=\"120\"/>\n"
              "      <type value=\"QLogic Fibre Channel HBA\" other=\"x\"/>\n"
              "      <device_id value=\"1077.2532.1077.015C\"/>\n"
              "      <model value=\"QLE2562\"/>\n"
              "      <firmware value=\"5.06.05\"/>\n"
              "      <bios value=\"3.00\"/>\n"
              "      <boot value=\"2.10\"/>\n"
              "      <vendor value=\"ignored\"/>\n"
              "    </device>\n"
              "    text between elements\n"
              "    <other><device><model value=\"not read\"/></device></other>\n"
              "    <device>\n"
              "      <model value=\"LPe12002\"/>\n"
              "    </device>\n"
              "  </devices>\n"
              "</trivo_fchba_reference>\n");
    ReferenceData data;
    // Comments, CDATA, stray text, extra attributes and unknown children such as vendor are
    // skipped; the device inside other is not read, and fields may come in any order.
    ASSERT_TRUE(data.LoadReferences());
    // The second device sets only model, so all its other fields stay empty.
    ExpectDevices(data.devices, {Device(L"QLogic Fibre Channel HBA", L"1077.2532.1077.015C", L"QLE2562", L"5.06.05",
                                        L"3.00", L"2.10", L"120"),
                                 Device(L"", L"", L"LPe12002", L"", L"", L"", L"")});
}

TEST_F(ReferenceDataTest, CompactFileAndValueAttributeRules) {
    WriteFile("reference.xml",
              "<trivo_fchba_reference><devices>"
              "<device/>"
              "<device><bios/><boot value=\"\"/><model Value=\"X\"/><BIOS value=\"Y\"/>"
              "<firmware value=\"1\"/><firmware value=\"2\"/>"
              "<duration value=\"a&amp;b &quot;c&quot; &#233;\"/></device>"
              "</devices></trivo_fchba_reference>");
    ReferenceData data;
    // A device with no children gives all empty fields; bios without value, boot with an empty
    // value, the wrongly cased Value and BIOS all leave fields empty, and of two firmware elements
    // the later one wins.
    ASSERT_TRUE(data.LoadReferences());
    // libxml2 hands out UTF-8; each byte becomes one wide character.
    const std::wstring duration = L"a&b \"c\" " + std::wstring({wchar_t(-61), wchar_t(-87)});
    ExpectDevices(data.devices,
                  {Device(L"", L"", L"", L"", L"", L"", L""), Device(L"", L"", L"", L"2", L"", L"", duration.c_str())});
}

TEST_F(ReferenceDataTest, WellFormedFilesWithOtherStructure) {
    struct Case {
        const char* xml;
        std::size_t devices;
    };
    const Case cases[] = {
        {"<other_root><devices><device/></devices></other_root>", 0},
        {"<devices><device><model value=\"top\"/></device></devices>", 1},  // matched at the top level too
        {"<trivo_fchba_reference/>", 0},
        {"<trivo_fchba_reference><other><devices><device/></devices></other></trivo_fchba_reference>", 0},
        // A document type declaration without entities is accepted and does
        // not hide the root.
        {"<!DOCTYPE trivo_fchba_reference>\n<trivo_fchba_reference><devices><device/></devices>"
         "</trivo_fchba_reference>",
         1},
    };
    // Every case loads successfully; only the device count differs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        WriteFile("reference.xml", c.xml);
        ReferenceData data;
        EXPECT_TRUE(data.LoadReferences());
        EXPECT_EQ(data.devices.size(), c.devices);
    }
}

// Each of l1 to l11 names the previous entity ten times, so &l11; would expand to 10^11 copies of
// l0 while the file itself stays small.
std::string EntityBomb() {
    std::string dtd = "<!DOCTYPE trivo_fchba_reference [\n<!ENTITY l0 \"lollollollollollollollollollol\">\n";
    for (int i = 1; i < 12; ++i) {
        dtd += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j) dtd += "&l" + std::to_string(i - 1) + ";";
        dtd += "\">\n";
    }
    return "<?xml version=\"1.0\"?>\n" + dtd +
           "]>\n<trivo_fchba_reference><devices><device><model value=\"&l11;\"/></device></devices>"
           "</trivo_fchba_reference>\n";
}

TEST_F(ReferenceDataTest, BadFilesFailQuickly) {
    struct Case {
        const char* name;
        std::string xml;  // empty: no file
    };
    const Case cases[] = {
        {"missing", ""},
        {"empty", "\n"},
        {"malformed", "<trivo_fchba_reference><devices><device></devices></trivo_fchba_reference>"},
        {"truncated", "<trivo_fchba_reference><devices>"},
        {"entity bomb", EntityBomb()},
        {"external entity",
         "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><trivo_fchba_reference><devices><device>"
         "<model value=\"&x;\"/></device></devices></trivo_fchba_reference>"},
        {"parameter entity", "<!DOCTYPE r [<!ENTITY % p \"\">]><trivo_fchba_reference/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing first lets the missing case start without a file left by an earlier case.
        std::remove("reference.xml");
        if (!c.xml.empty()) WriteFile("reference.xml", c.xml);
        ReferenceData data;
        // A load that expanded the entities would take far longer than the two-second bound
        // allows.
        const auto start = std::chrono::steady_clock::now();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(data.LoadReferences());
        // Whatever the parser printed is captured and dropped; only the result matters here.
        testing::internal::GetCapturedStderr();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        // A failed load must also leave no devices from a partly read file.
        EXPECT_TRUE(data.devices.empty());
    }
}

TEST_F(ReferenceDataTest, DirectoryNamedLikeTheFileFails) {
    // A folder in the file's place must make the load fail even though its name matches.
    ASSERT_EQ(mkdir("reference.xml", 0755), 0);
    ReferenceData data;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(data.LoadReferences());
    testing::internal::GetCapturedStderr();
}

}  // namespace
}  // namespace fcfw::test
