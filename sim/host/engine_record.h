// The record a stand-in flash engine appends for each start, and its reader:
//   engine NAME
//   cwd PATH
//   arg "TEXT"          (one per argument, quoted with C escapes)
//   fd N TARGET         (one per open descriptor)
//   exit N | signal N
//   end
#pragma once

#include <map>
#include <string>
#include <vector>

namespace fcfw::sim {

struct EngineCall {
    std::string engine;
    std::string cwd;
    std::vector<std::string> args;
    std::map<int, std::string> fds;  // descriptor -> what it refers to
    std::string ending;              // "exit" or "signal"
    int code = 0;
};

std::string EngineRecordStart(const std::string& engine, const std::string& cwd);
std::string EngineArgLine(const std::string& arg);
std::string EngineFdLine(int fd, const std::string& target);
std::string EngineEndLine(const std::string& ending, int code);

std::vector<EngineCall> ParseEngineRecords(const std::string& text);

}  // namespace fcfw::sim
