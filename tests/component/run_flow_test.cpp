/*
 * Tests ProbeComponent's run flow and the helpers it rests on, using the component fixture. A
 * table of run cases drives Run: each case can write a reference file, and a setup lambda swaps in
 * a discover callback and sets flags. Each case then checks the returned status, LogBytes,
 * captured stdout and how often flashing was called. Separate tests check three things: that
 * Discover resets the report fields and calls evaluate once, that reference lookup is a whole,
 * case-insensitive match returning the first index, and the order in which required-action codes
 * win.
 */
#include "tests/support/component_fixture.h"
#include "tests/support/run_texts.h"

namespace fcfw::test {
namespace {

// A minimal reference document with one device. Rows whose reference flag is set write it as
// reference.xml; without it, Run prints kNoReference and returns 7.
const char kReference[] =
    "<?xml version=\"1.0\"?>\n"
    "<trivo_fchba_reference>\n"
    "  <devices>\n"
    "    <device><type value=\"QLogic HBA\"/><device_id value=\"1077.2532\"/></device>\n"
    "  </devices>\n"
    "</trivo_fchba_reference>\n";

// A Discover that finds the given devices and succeeds.
std::function<bool(ProbeComponent&)> Finds(std::vector<DeviceEntry> devices) {
    // The lambda holds its own copy of the devices. Each call overwrites Info().devices and
    // returns true, so Run carries on past discovery with exactly these entries.
    return [devices](ProbeComponent& c) {
        c.Info().devices = devices;
        return true;
    };
}

// One row of the run table. setup may be null. log is expected in LogBytes and also on stdout
// unless the component is silent. flash_calls counts the flashes Run requested.
struct RunCase {
    const char* name;
    bool reference;
    std::function<void(ProbeComponent&)> setup;
    std::string log;
    int result;
    int flash_calls;
};

class RunFlowTest : public ComponentTest, public testing::WithParamInterface<RunCase> {};

TEST_P(RunFlowTest, LogsTheStepsAndReturnsTheStatus) {
    const RunCase& c = GetParam();
    // Written before the component is built and run, so that Run finds the file; the
    // MissingReference row leaves it out.
    if (c.reference) WriteFile("reference.xml", kReference);
    ProbeComponent component;
    // A non-default flash status lets a row see it passed through. A forced rewrite logs "Flash
    // complete [5]" and Run returns 5.
    component.flash_result = 5;
    if (c.setup) c.setup(component);

    // Only Run's output is captured, so anything printed during setup is not compared.
    testing::internal::CaptureStdout();
    const int result = component.Run();
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(result, c.result);
    EXPECT_EQ(LogBytes(), c.log);
    // A silent component writes nothing to stdout, while the log still receives the full text.
    EXPECT_EQ(out, component.Silent() ? "" : c.log);
    EXPECT_EQ(component.flash_calls, c.flash_calls);
}

INSTANTIATE_TEST_SUITE_P(
    FailureTable, RunFlowTest,
    testing::Values(
        RunCase{"MissingReference", false, nullptr, kNoReference, 7, 0},
        RunCase{"NoAdapters", true, nullptr, kRunHeader + "WARNING! : No supported adapters found.\n", 7, 0},
        RunCase{"DiscoverFailsWithItsOwnMessages", true,
                [](ProbeComponent& c) { c.discover = [](ProbeComponent&) { return false; }; }, kRunHeader, 7, 0},
        RunCase{"DiscoveryXmlWritten", true,
                [](ProbeComponent& c) {
                    // With self-discovery on, Run writes the XML and returns 3 without flashing,
                    // even though an upgrade is on offer.
                    c.discover = Finds({DeviceWithActions({L"upgrade"})});
                    c.SelfDiscovery() = true;
                    c.DiscoveryPath() = "out.xml";
                },
                kRunHeader + "Generating self-discovery XML...done.\n", 3, 0},
        RunCase{"DiscoveryXmlNotSaved", true,
                [](ProbeComponent& c) {
                    c.discover = Finds({});
                    c.SelfDiscovery() = true;
                    // The folder does not exist, so saving fails. Only the message changes; the
                    // status stays 3.
                    c.DiscoveryPath() = "missing/out.xml";
                },
                kRunHeader + "Generating self-discovery XML...FAILED!\n", 3, 0},
        RunCase{"NothingToUpgrade", true,
                [](ProbeComponent& c) {
                    // Rewrite and downgrade alone, without Force, lead to the "no operation"
                    // notice and status 3.
                    c.discover = Finds({DeviceWithActions({L"rewrite", L"downgrade"})});
                },
                kRunHeader + "NOTICE : No operation was done.\n", 3, 0},
        RunCase{"NoSupportedDeviceWithoutForce", true, [](ProbeComponent& c) { c.discover = Finds({}); },
                kRunHeader + "NOTICE : No operation was done.\n", 3, 0},
        RunCase{"NoSupportedDeviceWithForce", true,
                [](ProbeComponent& c) {
                    c.discover = Finds({});
                    // Force with no devices turns the notice into an error, but the status is
                    // still 3.
                    c.Force() = true;
                },
                kRunHeader + "ERROR! : No supported hardware was found.\n", 3, 0},
        RunCase{"ForcedRewrite", true,
                [](ProbeComponent& c) {
                    c.discover = Finds({DeviceWithActions({L"rewrite"})});
                    // Force lets a rewrite-only device be flashed once; Run then returns the flash
                    // status, 5.
                    c.Force() = true;
                },
                kRunHeader + "Performing flash -- DO NOT INTERRUPT!\nFlash complete [5]\n", 5, 1},
        RunCase{"UpgradeFlashesSilently", true,
                [](ProbeComponent& c) {
                    // The upgrade on the second device outranks the first device's rewrite, so
                    // this row flashes without Force.
                    c.discover = Finds({DeviceWithActions({L"rewrite"}), DeviceWithActions({L"upgrade"})});
                    // A negative flash status is returned unchanged as Run's result.
                    c.flash_result = -1;
                    c.Silent() = true;
                    c.Log().SetQuiet(true);
                },
                kRunHeader + "Performing flash -- DO NOT INTERRUPT!\nFlash complete [-1]\n", -1, 1}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

using BaseDiscoverTest = ComponentTest;

TEST_F(BaseDiscoverTest, FillsTheReportHeaderAndEvaluatesWhenAdaptersExist) {
    for (const bool with_references : {true, false}) {
        SCOPED_TRACE(with_references ? "with references" : "without references");
        ProbeComponent component;
        if (with_references) {
            component.References().devices = {ReferenceDevice{L"first", L"a", L"", L"", L"", L"", L""},
                                              ReferenceDevice{L"second", L"b", L"", L"", L"", L"", L""}};
        }
        // The fields are preset to "stale" to show that Discover clears them instead of keeping
        // earlier values.
        component.Info().alt_name = L"stale";
        component.Info().version = L"stale";
        component.Info().takes_effect = L"stale";
        // One adapter with no identity: there is an adapter to evaluate, yet no reference entry
        // can match it.
        component.Inventory().Append(DiscoveredAdapter{});
        int evaluated = 0;
        component.evaluate = [&evaluated](ProbeComponent&) { ++evaluated; };

        EXPECT_TRUE(component.Discover());  // also when nothing was matched
        EXPECT_EQ(evaluated, 1);
        // The type comes from the first reference device, "first", and never from a later one;
        // with no references it is empty.
        EXPECT_EQ(component.Info().type, with_references ? L"first" : L"");
        EXPECT_EQ(component.Info().alt_name, L"");
        EXPECT_EQ(component.Info().version, L"");
        EXPECT_EQ(component.Info().takes_effect, L"");
        EXPECT_TRUE(component.Info().devices.empty());
        EXPECT_FALSE(component.HasSupportedDevices());
    }
}

using FindReferenceDeviceTest = ComponentTest;

TEST_F(FindReferenceDeviceTest, FirstCaseInsensitiveWholeMatch) {
    ProbeComponent component;
    // The last two ids differ only in the case of their last digits. Looking up the lower-case id
    // returns 1, so matching ignores case and stops at the first hit.
    for (const wchar_t* id : {L"1077.2532", L"1077.2532.1077.015C", L"1077.2532.1077.015c"}) {
        ReferenceDevice device;
        device.device_id = id;
        component.References().devices.push_back(device);
    }
    EXPECT_EQ(component.FindReferenceDevice(L"1077.2532.1077.015c"), 1);
    // A whole match to entry 0 wins, even though this id is a prefix of entries 1 and 2.
    EXPECT_EQ(component.FindReferenceDevice(L"1077.2532"), 0);
    // A proper prefix such as "1077.253" matches nothing, and neither does the empty id; both give
    // -1.
    EXPECT_EQ(component.FindReferenceDevice(L"1077.253"), -1);
    EXPECT_EQ(component.FindReferenceDevice(L""), -1);
}

struct ActionCase {
    std::vector<std::vector<const wchar_t*>> devices;
    int code;
};

class RequiredActionTest : public ComponentTest, public testing::WithParamInterface<ActionCase> {};

TEST_P(RequiredActionTest, UpgradeBeforeDowngradeBeforeRewrite) {
    ProbeComponent component;
    for (const auto& actions : GetParam().devices) {
        component.Info().devices.push_back(DeviceWithActions(actions));
    }
    EXPECT_EQ(component.GetRequiredAction(), GetParam().code);
}

// Codes: 1 for upgrade, 4 for downgrade, 2 for rewrite, 0 for none. The best action over all
// devices wins. "Upgrade" and "upgrade " do not count, so action names must match exactly.
INSTANTIATE_TEST_SUITE_P(Precedence, RequiredActionTest,
                         testing::Values(ActionCase{{}, 0}, ActionCase{{{}}, 0},
                                         ActionCase{{{L"unknown", L"Upgrade", L"upgrade "}}, 0},
                                         ActionCase{{{L"rewrite"}}, 2}, ActionCase{{{L"rewrite", L"downgrade"}}, 4},
                                         ActionCase{{{L"downgrade"}, {L"rewrite"}}, 4},
                                         ActionCase{{{L"rewrite"}, {L"downgrade"}, {L"unknown", L"upgrade"}}, 1},
                                         ActionCase{{{L"upgrade", L"downgrade", L"rewrite"}}, 1}));

}  // namespace
}  // namespace fcfw::test
