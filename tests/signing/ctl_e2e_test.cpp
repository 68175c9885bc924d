// fcfwctl check and plan on the same packages as the programs: the verdict in
// JSON valid against the schemas, check's exit status 1 on a refusal, and a
// refused plan that runs nothing (the Emulex kit's script included).
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/ctl/ctl_run.h"
#include "tests/signing/signing_cases.h"

namespace fcfw::test {
namespace {

// Each parameter is one SigningCase; every instance builds its own mixed host.
class SignedPackageCheck : public sim::SimHostTest, public testing::WithParamInterface<SigningCase> {};

// The console line a refusal gives, split into the signature's file and
// reason.
void ExpectRefusal(const Json& signature, const std::string& refusal) {
    const std::string separator = ": package not trusted: ";
    const std::size_t at = refusal.find(separator);
    // Inside this void helper the ASSERT only returns from the helper; the calling test goes on.
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(signature.at("state"), "refused");
    EXPECT_EQ(signature.at("file"), refusal.substr(0, at));
    EXPECT_EQ(signature.at("reason"), refusal.substr(at + separator.size()));
    EXPECT_EQ(signature.at("fingerprint"), nullptr);
}

TEST_P(SignedPackageCheck, ReportsTheVerdict) {
    const SigningCase& signing = GetParam();
    sim::SimHost host = sim::SimHost::FromFile("mixed");
    host.Build();
    // The case signs the package and installs a keyring as it needs for the engine qvqlafwupdate.
    signing.prepare(host, "qvqlafwupdate");
    const std::string refusal = signing.refusal("qvqlafwupdate");

    // An accepted package may end check with any status; a refused one must end with 1.
    const Json check = RunCtlJson(host, {"check"}, refusal.empty() ? kAnyCheckStatus : 1);
    const Json& signature = check.at("signature");
    // The same check without JSON, to compare its console text.
    const sim::CommandResult text = RunCtl(host, {"check"});
    if (!refusal.empty()) {
        ExpectRefusal(signature, refusal);
        EXPECT_FALSE(check.at("ok"));
        // The console form puts "error: " between the file and "package not trusted".
        EXPECT_NE(text.out.find(refusal.substr(0, refusal.find(':')) + ": error: package not trusted: "),
                  std::string::npos)
            << text.out;
    } else if (signing.keyring) {
        EXPECT_EQ(signature.at("state"), "verified");
        EXPECT_EQ(signature.at("fingerprint"), Fingerprint(Signer::kTrusted));
        EXPECT_EQ(signature.at("user_id"), UserId(Signer::kTrusted));
        // The verdict lists the signed files in sorted order.
        std::vector<std::string> files = kPackageFiles;
        std::sort(files.begin(), files.end());
        EXPECT_EQ(signature.at("files"), Json(files));
        EXPECT_NE(text.out.find(": signature: verified, signed by " + Fingerprint(Signer::kTrusted)), std::string::npos)
            << text.out;
    } else {
        // Without a keyring the console names the keyring directory it looked in.
        EXPECT_EQ(signature.at("state"), "not-verified");
        EXPECT_NE(text.out.find(": signature: not verified (no keyring in /etc/fcfw/trusted.gpg.d)\n"),
                  std::string::npos)
            << text.out;
    }

    const Json plan = RunCtlJson(host, {"plan"}, refusal.empty() ? kAnyPlanStatus : 1);
    // plan must carry exactly the signature object check reported.
    EXPECT_EQ(plan.at("signature"), signature);
    if (refusal.empty()) {
        EXPECT_FALSE(plan.at("programs").empty());
    } else {
        EXPECT_TRUE(plan.at("programs").empty());
        // No engine call means nothing ran, the kit's script included.
        EXPECT_TRUE(host.EngineCalls().empty()) << "a refused plan ran the kit's script";
    }
}

// Each instance takes its case's name as its test name.
INSTANTIATE_TEST_SUITE_P(Packages, SignedPackageCheck, testing::ValuesIn(SigningCases()),
                         [](const testing::TestParamInfo<SigningCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fcfw::test
