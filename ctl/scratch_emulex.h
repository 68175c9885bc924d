// The Emulex component as fcfwctl runs it: its own discovery and evaluation,
// with the kit prepared exactly as an install run prepares it (checked,
// unpacked into a fresh folder, the same script), but the fresh folder is
// made in the working directory (a scratch folder) instead of in the
// package, which is only read.
#pragma once

#include <string>

#include "ctl/detached_component.h"
#include "vendors/emulex/emulex_component.h"

namespace fcfw::ctl {

class ScratchEmulex : public DetachedComponent<EmulexComp::CComponent> {
public:
    explicit ScratchEmulex(std::string package) : package_(std::move(package)) {}

    // Like the component's, a missing kit finds no adapter; a refused kit
    // fails the discovery, as it fails the program's.
    int PrepareKit() override;

private:
    std::string package_;
};

}  // namespace fcfw::ctl
