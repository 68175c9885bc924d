/*
 * Runs package verification as steps of a run and keeps its verdict for the later checks.
 * VerifyBeforeRun stores the verdict in one process-wide object, and RecheckBeforeUse hands that
 * object to RecheckFiles, so a recheck sees this run's verdict only after VerifyBeforeRun has
 * stored it.
 */
#include "component/trust_step.h"

#include "component/component_log.h"
#include "console/console_notice.h"
#include "paths/host_paths.h"
#include "trust/package_trust.h"
#include "trust/signature_check.h"

namespace fcfw::component {

namespace {

using fcfw::trust::PackageTrust;

// The verdict of this run's verification, for the checks just before use.
PackageTrust& RunTrust() {
    // One verdict per process, replaced by each VerifyBeforeRun that finds a keyring; with none
    // installed it is never assigned.
    static PackageTrust trust;
    return trust;
}

// Printable names as they are, others quoted with their bytes shown.
std::string Shown(const std::string& name) {
    // Any control byte, non-ASCII byte, backslash or single quote makes the whole name quoted.
    for (unsigned char c : name) {
        if (c < 0x20 || c >= 0x7f || c == '\\' || c == '\'') return fcfw::console::Quoted(name);
    }
    return name;
}

bool Refuse(ComponentLog& log, const PackageTrust& trust) {
    log << "FAILED!\n";
    fcfw::console::Say(fcfw::console::kPackageNotTrusted, {Shown(trust.file), trust.reason});
    return false;
}

}  // namespace

bool VerifyBeforeRun(ComponentLog& log) {
    // An empty keyring list skips verification and leaves the stored verdict as it was.
    if (fcfw::trust::TrustedKeyrings(fcfw::paths::kTrustedKeyrings).empty()) return true;
    log << "Verifying package...";
    RunTrust() = fcfw::trust::VerifyPackage(".", fcfw::paths::kTrustedKeyrings);
    // Any state other than verified stops the run with the refusal lines.
    if (RunTrust().state != PackageTrust::State::kVerified) return Refuse(log, RunTrust());
    log << "done.\n";
    return true;
}

bool RecheckBeforeUse(ComponentLog& log, const std::string& pattern) {
    const PackageTrust recheck = fcfw::trust::RecheckFiles(RunTrust(), pattern);
    if (recheck.state != PackageTrust::State::kRefused) return true;
    // Logged again so that Refuse's "FAILED!" ends the same line it ends in VerifyBeforeRun.
    log << "Verifying package...";
    return Refuse(log, recheck);
}

}  // namespace fcfw::component
