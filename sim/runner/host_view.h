// The whole file system as a command on a simulated host sees it. The view's
// root is the host folder's root/: every real directory shows there through
// an overlay whose upper layer is the same directory of root/, so the host's
// files lie on top of the real ones and every write the command makes, to any
// path, lands in the host folder. /proc and /dev are the real ones; /sys is
// the host's; /var/vbx and the host folder itself are bound straight in, so
// that two commands on one host share them (and their locks).
#pragma once

#include <string>

#include "sim/runner/host_plan.h"

namespace fcfw::sim {

// Builds the view at plan.work/.view; call inside the private namespace.
// sysroot, when it names a folder, is laid between the host and the real
// machine (a 32-bit build keeps its 32-bit system libraries there).
bool BuildHostView(const HostPlan& plan, const std::string& sysroot, std::string& why);

// Makes the view the calling process's root and plan.package its working
// directory (in the command's process only).
bool EnterHostView(const HostPlan& plan, std::string& why);

// Removes the overlay work folders of earlier runs on the host whose
// runners have ended (each run's view goes with its namespace; its work
// folder stays behind, as nothing waits for the kernel to let go of it).
void RemoveStaleScratch(const HostPlan& plan);

}  // namespace fcfw::sim
