// The private mount namespace in which a command sees the simulated host.
#pragma once

#include <string>

#include "sim/runner/host_plan.h"

namespace fcfw::sim {

// Enters a new mount namespace whose mounts do not propagate back: as root a
// plain one, otherwise inside a new user namespace mapping the caller to root.
// False (with the reason) when neither is allowed here.
bool EnterPrivateNamespace(std::string& why);

// Makes the host visible at its fixed paths. Real directories that must hold
// host files are shadowed by a tmpfs into which every real entry is bound
// back first, so the loader and the tools keep finding what they need.
bool PresentHost(const HostPlan& plan, std::string& why);

}  // namespace fcfw::sim
