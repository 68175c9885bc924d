// Small file helpers for building a host tree. Errors are values: each
// returns false and leaves a message in why.
#pragma once

#include <string>

namespace fcfw::sim {

bool ReadFile(const std::string& path, std::string& content);
bool WriteFile(const std::string& path, const std::string& content, unsigned mode, std::string& why);
bool CopyFile(const std::string& from, const std::string& to, unsigned mode, std::string& why);
// A symbolic link with the same target as from.
bool CopyLink(const std::string& from, const std::string& to, std::string& why);
bool MakeDirs(const std::string& path, std::string& why);  // mkdir -p
std::string Dirname(const std::string& path);
std::string Basename(const std::string& path);
bool Exists(const std::string& path);  // lstat succeeds

}  // namespace fcfw::sim
