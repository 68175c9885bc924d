#include "sim/host/engine_record.h"

#include <cstdlib>
#include <sstream>

#include "sim/host/host_description.h"

namespace fcfw::sim {

std::string EngineRecordStart(const std::string& engine, const std::string& cwd) {
    return "engine " + engine + "\ncwd " + cwd + "\n";
}

// Quoting keeps an argument with spaces or newlines on one line; ParseEngineRecords undoes it with
// UnquoteValue.
std::string EngineArgLine(const std::string& arg) { return "arg " + QuoteValue(arg) + "\n"; }

std::string EngineFdLine(int fd, const std::string& target) { return "fd " + std::to_string(fd) + " " + target + "\n"; }

std::string EngineEndLine(const std::string& ending, int code) {
    return ending + " " + std::to_string(code) + "\nend\n";
}

std::vector<EngineCall> ParseEngineRecords(const std::string& text) {
    std::vector<EngineCall> calls;
    std::istringstream in(text);
    std::string line;
    EngineCall call;
    while (std::getline(in, line)) {
        size_t space = line.find(' ');
        std::string key = line.substr(0, space);
        std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        if (key == "engine") {
            // Each "engine" line starts a fresh call, so a record cut off before its "end" line is
            // dropped, not merged into the next one.
            call = EngineCall();
            call.engine = value;
        } else if (key == "cwd") {
            call.cwd = value;
        } else if (key == "arg") {
            std::string arg;
            // The return value of UnquoteValue is ignored, so a malformed argument keeps whatever
            // was decoded before the failure.
            UnquoteValue(value, arg);
            call.args.push_back(arg);
        } else if (key == "fd") {
            size_t gap = value.find(' ');
            // The target is everything after the first space that follows the number, so a target
            // path containing spaces is kept whole.
            call.fds[std::atoi(value.substr(0, gap).c_str())] = gap == std::string::npos ? "" : value.substr(gap + 1);
        } else if (key == "exit" || key == "signal") {
            call.ending = key;
            call.code = std::atoi(value.c_str());
        } else if (key == "end") {
            calls.push_back(call);
        }
    }
    return calls;
}

}  // namespace fcfw::sim
