// Running fcfwctl and the vendor programs on simulated hosts, and reading
// what they produce: JSON validated against its schema, discovery reports in
// the shape of a plan, folder snapshots to prove nothing was written.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim/testsupport/sim_host.h"

namespace fcfw::test {

using Json = nlohmann::json;

// How long one run may take: the large host's scans under an emulator (the
// 32-bit build) take minutes.
constexpr int kRunSeconds = 600;

// The program file of a vendor program name ("fcfw", "fcfw-brocade", "fcfw-emulex").
std::string ProgramBinary(const std::string& program);

// Runs fcfwctl with args on the host; with tmpdir, TMPDIR names it.
sim::CommandResult RunCtl(sim::SimHost& host, std::vector<std::string> args, const std::string& tmpdir = "");

// For RunCtlJson: check may end with 0 or 1, plan with 0 (an install would
// flash) or 2 (nothing would), as the document itself says.
constexpr int kAnyCheckStatus = -1;
constexpr int kAnyPlanStatus = -2;

// Runs "fcfwctl ARGS --json", expects the exit status, and returns the
// parsed document after validating it against docs/fcfwctl-COMMAND.schema.json
// and the frame every document has (COMMAND is args[0]), and checking that the
// frame tells the same exit status. Failures are reported through GoogleTest.
Json RunCtlJson(sim::SimHost& host, const std::vector<std::string>& args, int expected_status = 0,
                const std::string& tmpdir = "");

// Empty when the document is valid against the command's schema, else why.
std::string SchemaProblems(const std::string& command, const std::string& document);

// A discovery report (fcfw /d) in the shape of a plan program: "type" and
// "devices" with "items".
Json ReportAsPlan(const std::string& report_xml);

// A plan program without what a report does not hold (each row's adapter),
// to compare with ReportAsPlan.
Json PlanAsReport(const Json& program);

// Every file and folder below root, each with its type and content.
std::map<std::string, std::string> Snapshot(const std::string& root);

// The host names of sim/hosts (every *.host file), sorted.
std::vector<std::string> SimulatedHosts();

// The "adapter ID" names a host text declares, in order.
std::vector<std::string> DeclaredAdapters(const std::string& host_text);

}  // namespace fcfw::test
