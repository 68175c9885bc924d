// The files named subsystem_vendor below the sysfs root, listed once per run
// in the order `find ROOT -name subsystem_vendor` prints them: the candidates
// of every adapter's PCI lookup.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "paths/host_paths.h"

namespace fcfw::hba {

class SysfsIndex {
public:
    explicit SysfsIndex(std::string root = paths::kSysfs) : root_(std::move(root)) {}

    const std::string& Root() const { return root_; }
    // The paths, as find prints them (a name may hold a newline); the tree is
    // walked on the first call only.
    const std::vector<std::string>& Paths();
    // False when the walk met what it cannot list as find does (a directory
    // cycle, no descriptor left, a failing read): its paths are then not to
    // be trusted.
    bool Faithful();

private:
    void WalkOnce();

    std::string root_;
    bool walked_ = false;
    bool faithful_ = true;
    std::vector<std::string> paths_;
};

}  // namespace fcfw::hba
