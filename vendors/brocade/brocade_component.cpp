#include "vendors/brocade/brocade_component.h"

#include <memory>

#include "component/adapter_text.h"
#include "component/firmware_item.h"
#include "component/flash_tool.h"
#include "component/text_convert.h"
#include "regex/wide/wide_pattern.h"

namespace BrocadeComp {

std::wstring CComponent::NormalizeVersion(std::wstring version) {
    const std::unique_ptr<WidePattern> pattern(
        WidePattern::Compile(L".*(\\d+\\.\\d+\\.\\d+\\.\\d+).*", WidePattern::DotMatchesBreaks));
    if (!pattern) return version;
    const std::unique_ptr<WideMatcher> matcher(pattern->NewMatcher(version));
    return matcher->MatchWhole() ? matcher->GroupText(1) : version;
}

void CComponent::EvaluateFirmware() {
    for (std::size_t i = 0; i < inventory.Count(); ++i) {
        const std::wstring id = MakeDeviceId(i);
        const int r = FindReferenceDevice(id);
        if (r == -1) continue;
        const ReferenceDevice& reference = references.devices[static_cast<std::size_t>(r)];
        const DiscoveredAdapter& adapter = inventory.At(i);
        const std::wstring active = NormalizeVersion(MultiByteToWide(AdapterText(adapter.OptionROMVersion).c_str()));
        // The entry names the adapter by its own identity text.
        info.devices.push_back(MakeBootCodeEntry(id, adapter, reference, active));
    }
}

std::string CComponent::EngineCommand() const {
    // "/s" is not passed on: the tool has no silent option.
    std::string command = "./bcu boot --update bfa_boot_fw -a";
    if (force) command += " force";
    return command;
}

int CComponent::Flash() {
    const std::string command = EngineCommand();
    const std::string full = command + " " + kFlashLogRedirections;
    return MapExitCode(RunFlashEngine(log, command, full, "./bcu"));
}

}  // namespace BrocadeComp
