// The firmware component for Emulex Fibre Channel adapters. It finds the
// adapters through its own flash kit (a zip archive in the package) rather
// than through the FC-HBA libraries, and manages two items per adapter: the
// firmware and the boot code.
#pragma once

#include <string>

#include "component/base_component.h"

namespace EmulexComp {

class CComponent : public CBaseCmp {
public:
    using CBaseCmp::CBaseCmp;

    // Unpacks the kit and reads the adapters from its query output.
    bool Discover() override;
    // Cuts the text at its first space.
    std::wstring NormalizeVersion(std::wstring version) override;
    int PrepareKit() override;
    int Flash() override;
    // The script command line Flash runs (before the log redirections).
    std::string EngineCommand() const;

    // The component's result for the kit script's exit code.
    static int MapExitCode(int exit_code);

protected:
    // Adds the entry for one line of the kit's query output, when the line
    // describes an adapter the package supports.
    void EvaluateQueryLine(const std::string& line);
};

}  // namespace EmulexComp
