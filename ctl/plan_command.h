// fcfwctl plan: what each vendor program of a package would do on this host.
#pragma once

#include <string>
#include <vector>

#include "component/package_trust.h"
#include "ctl/json_output.h"
#include "ctl/program_plan.h"

namespace fcfw::ctl {

int RunPlan(const std::string& package, bool json);

Json PlanJson(const std::string& package, const std::vector<ProgramPlan>& plans);
std::string PlanText(const std::string& package, const std::vector<ProgramPlan>& plans);
// The same with the package's signature ("signature"; a line after the first).
Json PlanJson(const std::string& package, const std::vector<ProgramPlan>& plans,
              const fcfw::component::PackageTrust& trust);
std::string PlanText(const std::string& package, const std::vector<ProgramPlan>& plans,
                     const fcfw::component::PackageTrust& trust);

}  // namespace fcfw::ctl
