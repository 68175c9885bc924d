/*
 * Renders a package's trust verdict in the two forms fcfwctl prints: a JSON object and plain text
 * lines. PackageSignature checks the package against the fixed keyring location. SignatureJson and
 * SignatureText only read the verdict it returns, and the refused text line reuses RefusalText.
 */
#include "ctl/signature_report.h"

#include "paths/host_paths.h"

namespace fcfw::ctl {

using fcfw::trust::PackageTrust;

namespace {

// Any value outside the named states also yields "not-verified".
const char* StateText(PackageTrust::State state) {
    switch (state) {
        case PackageTrust::State::kVerified: return "verified";
        case PackageTrust::State::kRefused: return "refused";
        case PackageTrust::State::kNotVerified: break;
    }
    return "not-verified";
}

// Empty strings print as JSON null, so an unverified verdict shows null fingerprint, user_id, file
// and reason.
Json OrNull(const std::string& text) { return text.empty() ? Json(nullptr) : Json(text); }

}  // namespace

PackageTrust PackageSignature(const std::string& package) {
    return fcfw::trust::VerifyPackage(package, fcfw::paths::kTrustedKeyrings);
}

Json SignatureJson(const PackageTrust& trust) {
    Json files = Json::array();
    // Only the file name of each entry goes into the array, in the order trust.files yields them.
    for (const auto& listed : trust.files) files.push_back(listed.first);
    return {{"state", StateText(trust.state)},  {"fingerprint", OrNull(trust.fingerprint)},
            {"user_id", OrNull(trust.user_id)}, {"files", files},
            {"file", OrNull(trust.file)},       {"reason", OrNull(trust.reason)}};
}

std::string SignatureText(const std::string& package, const PackageTrust& trust) {
    const std::string head = package + ": signature: ";
    switch (trust.state) {
        case PackageTrust::State::kNotVerified:
            return head + "not verified (no keyring in " + fcfw::paths::kTrustedKeyrings + ")\n";
        case PackageTrust::State::kRefused: return head + "refused: " + RefusalText(trust) + "\n";
        case PackageTrust::State::kVerified: break;
    }
    std::string names;
    // Names are joined with ", ": files a and b give "2 files verified: a, b".
    for (const auto& listed : trust.files) names += (names.empty() ? "" : ", ") + listed.first;
    return head + "verified, signed by " + trust.fingerprint + " (" + trust.user_id + ")\n" + head +
           std::to_string(trust.files.size()) + " files verified: " + names + "\n";
}

std::string RefusalText(const PackageTrust& trust) { return trust.file + ": package not trusted: " + trust.reason; }

}  // namespace fcfw::ctl
