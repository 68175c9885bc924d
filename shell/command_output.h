// The capture of a shell command's whole standard output.
#pragma once

#include <string>

// Everything the shell command wrote to standard output, or "ERROR" when the
// command could not be started. The command's exit status is not examined.
std::string ReadCommandOutput(const std::string& command);
