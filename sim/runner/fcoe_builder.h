// An FCoE port in the simulated sysfs.
#pragma once

#include <string>

#include "sim/host/host_description.h"

namespace fcfw::sim {

// Lays out the port under sys: the PCI function with its driver module, the
// network interface (ifindex, iflink, device link) and the fc_host entry
// with its attributes and, unless left out, its statistics. position is the
// port's place among the host's FCoE ports (for the default ifindex).
bool BuildFcoePort(const FcoePortSpec& port, unsigned position, const std::string& sys, std::string& why);

}  // namespace fcfw::sim
