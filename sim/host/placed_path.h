// Where a host folder keeps a file the host shows at an absolute path.
#pragma once

#include <string>

namespace fcfw::sim {

// root + path, with the real machine's symbolic links in the existing part of
// path resolved: the host is shown over the real file system, whose links
// stay in force, so on a machine where /lib links to usr/lib a host file
// /lib/cim/x is kept at root/usr/lib/cim/x. Paths under /sys and /var/vbx,
// which the host replaces whole, are kept as given.
std::string PlacedPath(const std::string& root, const std::string& path);

}  // namespace fcfw::sim
