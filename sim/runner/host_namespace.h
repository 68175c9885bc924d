// The private mount namespace in which a command sees the simulated host.
#pragma once

#include <string>

namespace fcfw::sim {

// Enters a new mount namespace whose mounts do not propagate back: as root a
// plain one, otherwise inside a new user namespace mapping the caller to root.
// False (with the reason) when neither is allowed here.
bool EnterPrivateNamespace(std::string& why);

}  // namespace fcfw::sim
