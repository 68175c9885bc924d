/*
 * Turns a package's findings and its signature verdict into the check command's JSON body, its
 * compiler-style text and its exit status. RunCheck resolves the package, then asks for its
 * signature and its findings. It passes both unchanged to the overloads that take the signature,
 * which add a refused signature as the first finding themselves. The plain overloads render the
 * findings alone.
 */
#include "ctl/check_command.h"

#include "ctl/package_check.h"
#include "ctl/package_contents.h"
#include "ctl/signature_report.h"

namespace fcfw::ctl {

// A finding whose line is 0 or less gets a null line, as a finding about the whole file; ok comes
// from PackageOk over the same findings.
Json CheckJson(const std::string& package, const Findings& findings) {
    Json list = Json::array();
    for (const Finding& f : findings) {
        list.push_back({{"file", f.file},
                        {"line", f.line > 0 ? Json(f.line) : Json(nullptr)},
                        {"severity", SeverityText(f.severity)},
                        {"message", f.message}});
    }
    return {{"package", package}, {"ok", PackageOk(findings)}, {"findings", list}};
}

// Lines as compilers write them, so that editors can jump to them.
std::string CheckText(const std::string& package, const Findings& findings) {
    std::string text;
    for (const Finding& f : findings) {
        text += f.file + (f.line > 0 ? ":" + std::to_string(f.line) : std::string()) + ": " + SeverityText(f.severity) +
                ": " + f.message + "\n";
    }
    return text + package + (PackageOk(findings) ? ": ok\n" : ": problems found\n");
}

namespace {

// A refused package is a finding like any other, on the file at fault.
Findings WithSignature(Findings findings, const fcfw::trust::PackageTrust& trust) {
    if (trust.state == fcfw::trust::PackageTrust::State::kRefused)
        findings.insert(findings.begin(), ErrorAt(trust.file, 0, "package not trusted: " + trust.reason));
    return findings;
}

}  // namespace

Json CheckJson(const std::string& package, const Findings& findings, const fcfw::trust::PackageTrust& trust) {
    Json json = CheckJson(package, WithSignature(findings, trust));
    json["signature"] = SignatureJson(trust);
    return json;
}

std::string CheckText(const std::string& package, const Findings& findings, const fcfw::trust::PackageTrust& trust) {
    const std::string text = CheckText(package, WithSignature(findings, trust));
    // The signature's lines come just before the summary line.
    const std::size_t summary = text.rfind('\n', text.size() - 2);
    const std::size_t at = summary == std::string::npos ? 0 : summary + 1;
    return text.substr(0, at) + SignatureText(package, trust) + text.substr(at);
}

Outcome RunCheck(const std::string& given) {
    std::string package;
    std::string error;
    if (!ResolvePackage(given, &package, &error)) return Failed(2, error);
    const fcfw::trust::PackageTrust trust = PackageSignature(package);
    const Findings findings = CheckPackage(package);
    Outcome outcome;
    outcome.status = PackageOk(WithSignature(findings, trust)) ? 0 : 1;
    // Both renderers apply WithSignature themselves, so they take the raw findings; passing
    // already merged findings would list a refusal twice.
    outcome.body = CheckJson(package, findings, trust);
    outcome.text = CheckText(package, findings, trust);
    return outcome;
}

}  // namespace fcfw::ctl
