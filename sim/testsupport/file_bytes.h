// Whole files as bytes, for tests that read what a program wrote or place
// what it will read.
#pragma once

#include <string>

namespace fcfw::sim {

// The file's bytes; "" when it cannot be read.
std::string ReadBytes(const std::string& path);

// Replaces the file's content with bytes.
void WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace fcfw::sim
