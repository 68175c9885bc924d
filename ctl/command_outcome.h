// What one fcfwctl command produced, before it is printed: the same outcome
// becomes a table or text, or one JSON document, so that a command that fails
// still gives a parser something to read.
#pragma once

#include <string>
#include <vector>

#include "ctl/json_output.h"

namespace fcfw::ctl {

struct Message {
    std::string severity;  // "error", "warning" or "information"
    std::string text;      // one line, without the program's prefix
};

struct Outcome {
    int status = 0;
    Json body = Json::object();  // the command's own keys; empty when it failed before it had any
    std::string text;            // standard output without --json
    std::vector<Message> messages;
};

// An outcome that failed with one error message and nothing else to show.
Outcome Failed(int status, const std::string& error);

// Prints the outcome: the messages on standard error ("fcfwctl: TEXT"), then
// the text or the JSON document. The status, or error_status when standard
// output could not be written.
int Print(const std::string& command, bool json, Outcome outcome, int error_status);

}  // namespace fcfw::ctl
