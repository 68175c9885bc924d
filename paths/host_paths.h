// The fixed places on the host a run reads or writes. Every other file names
// them through these constants, so that each path is spelt only here.
#pragma once

namespace fcfw::paths {

// The log's directory, made by every run when it is missing.
inline constexpr char kLogDirectory[] = "/var/vbx";
// The progress log every run appends to.
inline constexpr char kLog[] = "/var/vbx/Component.log";
// Locked (never written) by install runs around the flash step.
inline constexpr char kFlashLock[] = "/var/vbx/.fcfw-flash.lock";
// The FC-HBA libraries to load, one line each.
inline constexpr char kHbaConf[] = "/etc/hba.conf";
// The kernel's device tree, searched for each adapter's PCI vendor and device IDs.
inline constexpr char kSysfs[] = "/sys";
// The package's reference file, in the working directory.
inline constexpr char kReferenceFile[] = "reference.xml";

}  // namespace fcfw::paths
