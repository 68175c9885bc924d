// The three programs on the mixed host's package, signed or not, with a
// keyring installed or not: a refused package runs nothing, logs one line,
// tells the console which file or key, ends with 7 and writes no report; a
// verified one runs exactly as an unverified one does, one log line more.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/signing/signing_cases.h"
#include "tests/support/programs.h"
#include "tests/support/run_texts.h"

namespace fcfw::test {
namespace {

const char kVerified[] = "Verifying package...done.\n";
const char kRefused[] = "Verifying package...FAILED!\n";

std::string Binary(const std::string& program) {
    if (program == "fcfw-brocade") return BrocadeBinary();
    if (program == "fcfw-emulex") return EmulexBinary();
    return QLogicBinary();
}

// `text` with kVerified after the separator that starts every run.
std::string WithVerifiedLine(const std::string& text) {
    return text.compare(0, kSeparator.size(), kSeparator) == 0 ? kSeparator + kVerified + text.substr(kSeparator.size())
                                                               : text;
}

struct Outcome {
    CommandResult result;
    std::string log;
    std::size_t engine_starts = 0;
    bool report = false;
};

// The program's install run (no words) or discovery ("/d report.xml") on a
// mixed host the case prepared.
Outcome RunCase(const SigningCase* signing, const ProgramUnderTest& program, bool discovery) {
    SimHost host = SimHost::FromFile("mixed");
    host.Build();
    if (signing != nullptr) signing->prepare(host, program.engine);
    Outcome outcome;
    std::vector<std::string> command = {Binary(program.name)};
    if (discovery) command.insert(command.end(), {"/d", "report.xml"});
    outcome.result = host.Run(command);
    outcome.log = host.Log();
    outcome.engine_starts = host.EngineCalls().size();
    outcome.report = host.HasFile("report.xml");
    return outcome;
}

using Param = std::tuple<SigningCase, ProgramUnderTest, bool>;

class SignedPackageRun : public SimHostTest, public testing::WithParamInterface<Param> {};

TEST_P(SignedPackageRun, RefusesOrRunsAsUnverified) {
    const auto& [signing, program, discovery] = GetParam();
    const Outcome run = RunCase(&signing, program, discovery);
    const std::string refusal = signing.refusal(program.engine);
    if (!refusal.empty()) {
        EXPECT_EQ(run.result.status, 7);
        EXPECT_EQ(run.log, kSeparator + kRefused);
        EXPECT_EQ(run.result.out, kSeparator + kRefused);
        EXPECT_EQ(run.result.err, std::string(program.name) + ": " + refusal + "\n");
        EXPECT_EQ(run.engine_starts, 0u) << "a refused package ran an engine or the kit's script";
        EXPECT_FALSE(run.report) << "a refused discovery wrote a report";
        return;
    }
    // The same run on the same package without any keyring.
    const Outcome plain = RunCase(nullptr, program, discovery);
    EXPECT_EQ(run.result.status, plain.result.status);
    EXPECT_EQ(run.result.err, plain.result.err);
    EXPECT_EQ(run.engine_starts, plain.engine_starts);
    EXPECT_EQ(run.report, plain.report);
    if (signing.keyring) {
        EXPECT_EQ(run.log, WithVerifiedLine(plain.log));
        EXPECT_EQ(run.result.out, WithVerifiedLine(plain.result.out));
    } else {
        EXPECT_EQ(run.log, plain.log);
        EXPECT_EQ(run.result.out, plain.result.out);
    }
}

std::string ParamName(const testing::TestParamInfo<Param>& info) {
    std::string name = std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name +
                       (std::get<2>(info.param) ? "_discovery" : "_install");
    for (char& c : name) c = c == '-' ? '_' : c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Install, SignedPackageRun,
                         testing::Combine(testing::ValuesIn(SigningCases()), testing::ValuesIn(kPrograms),
                                          testing::Values(false)),
                         ParamName);
INSTANTIATE_TEST_SUITE_P(Discovery, SignedPackageRun,
                         testing::Combine(testing::ValuesIn(DiscoveryCases()), testing::ValuesIn(kPrograms),
                                          testing::Values(true)),
                         ParamName);

// The engine is swapped after the run verified the package, while the run
// waits for another flash to end: it is hashed again just before it starts,
// and never runs.
class SwappedEngine : public SimHostTest {};

TEST_F(SwappedEngine, AfterVerificationIsRefused) {
    SimHost host = SimHost::FromFile("qlogic-single");
    host.Build();
    SignPackage(host.PackageDir(), {"reference.xml", "qvqlafwupdate"}, Signer::kTrusted);
    InstallKeyring(host, Signer::kTrusted, "firmware-team.asc");
    const CommandResult r = host.Run({"/bin/sh", "-c",
                                      "exec 9>/var/vbx/.fcfw-flash.lock && flock 9 || exit 90\n"
                                      "\"$0\" /s 9>&- & run=$!\n"
                                      "until grep -q 'Another flash' /var/vbx/Component.log 2>/dev/null; do\n"
                                      "  kill -0 $run 2>/dev/null || exit 91; sleep 0.02\n"
                                      "done\n"
                                      "printf 'swapped' >> qvqlafwupdate\n"
                                      "flock -u 9; exec 9>&-\n"
                                      "wait $run",
                                      QLogicBinary()});
    EXPECT_EQ(r.status, 7);
    const std::string log = host.Log();
    EXPECT_EQ(log.rfind(kSeparator + kVerified + "Loading references...done.\n", 0), 0u) << log;
    const std::string end = std::string("Performing flash -- DO NOT INTERRUPT!\n") + kRefused + "Flash complete [7]\n";
    ASSERT_GE(log.size(), end.size()) << log;
    EXPECT_EQ(log.substr(log.size() - end.size()), end) << log;
    EXPECT_EQ(r.err, "fcfw: qvqlafwupdate: package not trusted: does not match its hash in SHA256SUMS\n");
    EXPECT_TRUE(host.EngineCalls().empty());
}

}  // namespace
}  // namespace fcfw::test
