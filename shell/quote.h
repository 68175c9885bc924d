// Quoting a word for the shell.
#pragma once

#include <string>

namespace fcfw::shell {

// A path as one single-quoted shell word: the command means the same for an
// ordinary path and stays one word when the path holds spaces or quotes.
std::string ShellQuoted(const std::string& path);

}  // namespace fcfw::shell
