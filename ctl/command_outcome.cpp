/*
 * Prints a command's Outcome. Its messages always go to standard error. Standard output gets
 * either its text or one JSON document that wraps the body with a format version and the program's
 * details.
 */
#include "ctl/command_outcome.h"

#include <iostream>

#include "fcfw/build_info.h"

namespace fcfw::ctl {

namespace {

// A field added raises the minor number; a meaning changed, the major.
constexpr int kFormatMajor = 1;
constexpr int kFormatMinor = 0;

Json Enveloped(const std::string& command, const Outcome& outcome) {
    Json messages = Json::array();
    for (const Message& m : outcome.messages) messages.push_back({{"severity", m.severity}, {"text", m.text}});
    Json document = {
        {"json_format_version", {kFormatMajor, kFormatMinor}},
        {"program",
         {{"name", "fcfwctl"}, {"version", FCFW_VERSION}, {"command", command}, {"exit_status", outcome.status}}},
        {"messages", messages}};
    // Body keys are copied last, so a body key named like an envelope key replaces it.
    for (const auto& [key, value] : outcome.body.items()) document[key] = value;
    return document;
}

}  // namespace

Outcome Failed(int status, const std::string& error) {
    Outcome outcome;
    outcome.status = status;
    outcome.messages.push_back({"error", error});
    return outcome;
}

int Print(const std::string& command, bool json, Outcome outcome, int error_status) {
    for (const Message& m : outcome.messages) std::cerr << "fcfwctl: " << m.text << "\n";
    std::cout << (json ? JsonText(Enveloped(command, outcome)) : outcome.text);
    std::cout.flush();
    // A stream that failed while writing or flushing turns the command's status into error_status.
    return std::cout ? outcome.status : error_status;
}

}  // namespace fcfw::ctl
