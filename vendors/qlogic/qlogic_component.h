// The firmware component for QLogic Fibre Channel adapters: one boot code
// item per adapter, written by the package's "./qvqlafwupdate" engine.
#pragma once

#include <string>

#include "component/base_component.h"

namespace QLogicComp {

class CComponent : public CBaseCmp {
public:
    using CBaseCmp::CBaseCmp;

    // Cuts the text at its first space, then drops its first "v.".
    std::wstring NormalizeVersion(std::wstring version) override;
    void EvaluateFirmware() override;
    int Flash() override;
    // The engine command line Flash runs (before the log redirections).
    std::string EngineCommand() const;
    // Equality ignoring case first, then the first reference device_id that
    // contains the identity (both upper-cased).
    int FindReferenceDevice(const std::wstring& device_id) override;

    // The component's result for the engine's exit code.
    static int MapExitCode(int exit_code);
};

}  // namespace QLogicComp
