/*
 * Captures a command's whole output through a CommandStream, which ends the command on return.
 */
#include "shell/command_output.h"

#include "shell/command_stream.h"

std::string ReadCommandOutput(const std::string& command) {
    fcfw::shell::CommandStream output(command);
    if (!output.Started()) return "ERROR";
    return output.ReadAll();
}
