#include "vendors/brocade/brocade_component.h"

#include <memory>

#include "component/flash/flash_tool.h"
#include "regex/wide/wide_pattern.h"

using fcfw::component::RunFlashEngine;

namespace BrocadeComp {

std::wstring CComponent::NormalizeVersion(std::wstring version) {
    const std::unique_ptr<WidePattern> pattern(
        WidePattern::Compile(L".*(\\d+\\.\\d+\\.\\d+\\.\\d+).*", WidePattern::DotMatchesBreaks));
    if (!pattern) return version;
    const std::unique_ptr<WideMatcher> matcher(pattern->NewMatcher(version));
    return matcher->MatchWhole() ? matcher->GroupText(1) : version;
}

// The entry names the adapter by its own identity text.
void CComponent::EvaluateFirmware() { EvaluateBootCode(EntryIdentity::kAdapter); }

std::string CComponent::EngineCommand() const {
    // "/s" is not passed on: the tool has no silent option.
    std::string command = "./bcu boot --update bfa_boot_fw -a";
    if (force) command += " force";
    return command;
}

int CComponent::Flash() {
    const std::string command = EngineCommand();
    const std::optional<int> exit_code = RunFlashEngine(log, command, command, "./bcu");
    return exit_code ? MapExitCode(*exit_code) : fcfw::kExitFailed;
}

}  // namespace BrocadeComp
