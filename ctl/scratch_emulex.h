// The Emulex component as fcfwctl runs it: its own discovery and evaluation,
// but the kit is unpacked into the working directory (a scratch folder)
// instead of into the package, which is only read.
#pragma once

#include <string>

#include "ctl/detached_component.h"
#include "vendors/emulex/emulex_component.h"

namespace fcfw::ctl {

class ScratchEmulex : public DetachedComponent<EmulexComp::CComponent> {
public:
    explicit ScratchEmulex(std::string package) : package_(std::move(package)) {}

    // Unpacks the package's kit into the working directory and copies the
    // package's images into it, as the component does in the package. Like
    // the component's, it never fails: a missing kit finds no adapter.
    int PrepareKit() override;

private:
    std::string package_;
};

}  // namespace fcfw::ctl
