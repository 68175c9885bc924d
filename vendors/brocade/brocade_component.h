// The firmware component for Brocade Fibre Channel adapters: one boot code
// item per adapter, written by the package's "./bcu" tool.
#pragma once

#include <string>

#include "component/base_component.h"

namespace BrocadeComp {

class CComponent : public CBaseCmp {
public:
    using CBaseCmp::CBaseCmp;

    // The last run of four dot-separated numbers in the text, or the text.
    std::wstring NormalizeVersion(std::wstring version) override;
    void EvaluateFirmware() override;
    int Flash() override;
    // The tool command line Flash runs (before the log redirections).
    std::string EngineCommand() const;

    // The component's result for the tool's exit code.
    static int MapExitCode(int exit_code) { return exit_code == 0 ? fcfw::kExitFlashed : fcfw::kExitFailed; }
};

}  // namespace BrocadeComp
