// fcfwctl check: the package's findings, as text or JSON; exit status 1 when
// any of them is an error.
#pragma once

#include <string>

#include "ctl/finding.h"
#include "ctl/json_output.h"

namespace fcfw::ctl {

int RunCheck(const std::string& package, bool json);

Json CheckJson(const std::string& package, const Findings& findings);
std::string CheckText(const std::string& package, const Findings& findings);

}  // namespace fcfw::ctl
