#include "vendors/qlogic/qlogic_component.h"

#include "component/flash/flash_tool.h"

using fcfw::component::RunFlashEngine;

namespace QLogicComp {

std::wstring CComponent::NormalizeVersion(std::wstring version) {
    const std::size_t space = version.find(L' ');
    if (space != std::wstring::npos) version.erase(space);
    const std::size_t marker = version.find(L"v.");
    if (marker != std::wstring::npos) version.erase(marker, 2);
    return version;
}

int CComponent::FindReferenceDevice(const std::wstring& device_id) {
    const int exact = CBaseCmp::FindReferenceDevice(device_id);
    if (exact != -1) return exact;
    // An adapter without any identity would be "contained" in every entry and
    // claim the first one; it matches only by equality.
    if (device_id.empty()) return -1;
    const std::wstring wanted = ToUpper(device_id);
    for (std::size_t i = 0; i < references.devices.size(); ++i) {
        if (ToUpper(references.devices[i].device_id).find(wanted) != std::wstring::npos) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The entry names the reference device, not the adapter.
void CComponent::EvaluateFirmware() { EvaluateBootCode(EntryIdentity::kReferenceDevice); }

int CComponent::MapExitCode(int exit_code) {
    if (exit_code == 0) return fcfw::kExitFlashed;
    if (exit_code == 1) return fcfw::kExitNothingDone;
    // Bit n set: exit code n is a failure the component reports as such.
    constexpr unsigned kFailureCodes = 0x347FC;
    if (exit_code >= 2 && exit_code <= 17 && ((kFailureCodes >> exit_code) & 1U) != 0) return fcfw::kExitFailed;
    return exit_code;
}

std::string CComponent::EngineCommand() const {
    std::string command = "./qvqlafwupdate";
    if (silent) command += " /s";
    if (force) command += " /f";
    return command;
}

int CComponent::Flash() {
    const std::string command = EngineCommand();
    const std::optional<int> exit_code = RunFlashEngine(log, command, command, "./qvqlafwupdate");
    return exit_code ? MapExitCode(*exit_code) : fcfw::kExitFailed;
}

}  // namespace QLogicComp
