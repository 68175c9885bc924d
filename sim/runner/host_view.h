// The whole file system as a command on a simulated host sees it. The view's
// root is the host folder's root/: every real directory shows there through
// an overlay whose upper layer is the same directory of root/, so the host's
// files lie on top of the real ones and every write the command makes, to any
// path, lands in the host folder. /proc and /dev are the real ones (but
// /dev/log, which is the host's socket or none); /sys is a copy of the
// host's (see SysfsCopy); /var/vbx, /var/lib/fcfw and the host folder itself
// are bound straight in, so that two commands on one host share them (and
// their locks).
#pragma once

#include <string>
#include <utility>

#include "sim/runner/host_plan.h"
#include "sim/runner/sysfs_copy.h"

namespace fcfw::sim {

class HostView {
public:
    // sysroot, when it names a folder, is laid between the host and the
    // real machine (a 32-bit build keeps its 32-bit system libraries there).
    HostView(const HostPlan& plan, std::string sysroot) : plan_(plan), sysroot_(std::move(sysroot)) {}

    // Builds the view at plan.work/.view; call inside the private namespace.
    bool Build(std::string& why);
    // Makes the view the calling process's root and plan.package its
    // working directory (in the command's process only).
    bool Enter(std::string& why) const;
    // After the command: what it changed in /sys goes back to the host folder.
    void Finish() const { sysfs_.WriteBack(); }

private:
    const HostPlan& plan_;
    std::string sysroot_;
    SysfsCopy sysfs_;
};

// Removes the overlay work folders of earlier runs on the host whose
// runners have ended (each run's view goes with its namespace; its work
// folder stays behind, as nothing waits for the kernel to let go of it).
void RemoveStaleScratch(const HostPlan& plan);

}  // namespace fcfw::sim
