/*
 * Decides whether a package passes, meaning none of its findings is an error, and gives each
 * severity its printed word.
 */
#include "ctl/finding.h"

#include <algorithm>

namespace fcfw::ctl {

bool PackageOk(const Findings& findings) {
    return std::none_of(findings.begin(), findings.end(),
                        [](const Finding& f) { return f.severity == Severity::kError; });
}

const char* SeverityText(Severity severity) { return severity == Severity::kError ? "error" : "warning"; }

}  // namespace fcfw::ctl
