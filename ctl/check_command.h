// fcfwctl check: the package's findings, as text or JSON; exit status 1 when
// any of them is an error.
#pragma once

#include <string>

#include "ctl/command_outcome.h"
#include "ctl/finding.h"
#include "trust/package_trust.h"

namespace fcfw::ctl {

Outcome RunCheck(const std::string& package);

Json CheckJson(const std::string& package, const Findings& findings);
std::string CheckText(const std::string& package, const Findings& findings);
// The same with the package's signature: its verdict, and a refusal among
// the findings.
Json CheckJson(const std::string& package, const Findings& findings, const fcfw::trust::PackageTrust& trust);
std::string CheckText(const std::string& package, const Findings& findings, const fcfw::trust::PackageTrust& trust);

}  // namespace fcfw::ctl
