// fcfwctl plan: what each vendor program of a package would do on this host.
#pragma once

#include <string>
#include <vector>

#include "ctl/command_outcome.h"
#include "ctl/program_plan.h"
#include "trust/package_trust.h"

namespace fcfw::ctl {

// The exit statuses of plan, as other update tools give them: a caller can
// tell "something to do" from "nothing to do" without reading the output.
constexpr int kPlanWouldFlash = 0;   // an install run without /f would flash
constexpr int kPlanError = 1;        // usage errors included
constexpr int kPlanNothingToDo = 2;  // no program would flash

Outcome RunPlan(const std::string& package);

Json PlanJson(const std::string& package, const std::vector<ProgramPlan>& plans);
std::string PlanText(const std::string& package, const std::vector<ProgramPlan>& plans);
// The same with the package's signature ("signature"; a line after the first).
Json PlanJson(const std::string& package, const std::vector<ProgramPlan>& plans,
              const fcfw::trust::PackageTrust& trust);
std::string PlanText(const std::string& package, const std::vector<ProgramPlan>& plans,
                     const fcfw::trust::PackageTrust& trust);

}  // namespace fcfw::ctl
