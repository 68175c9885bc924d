#include "vendors/qlogic/qlogic_component.h"

#include "component/adapter_text.h"
#include "component/firmware_item.h"
#include "component/flash_tool.h"
#include "component/text_convert.h"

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

void CComponent::EvaluateFirmware() {
    for (std::size_t i = 0; i < inventory.Count(); ++i) {
        const std::wstring id = MakeDeviceId(i);
        const int r = FindReferenceDevice(id);
        if (r == -1) continue;
        const ReferenceDevice& reference = references.devices[static_cast<std::size_t>(r)];
        const DiscoveredAdapter& adapter = inventory.At(i);
        const std::wstring active = NormalizeVersion(MultiByteToWide(AdapterText(adapter.OptionROMVersion).c_str()));
        // The entry names the reference device, not the adapter.
        info.devices.push_back(MakeBootCodeEntry(reference.device_id, adapter, reference, active));
    }
}

int CComponent::MapExitCode(int exit_code) {
    if (exit_code == 0) return 1;
    if (exit_code == 1) return 3;
    // Bit n set: exit code n is a failure the component reports as 7.
    constexpr unsigned kFailureCodes = 0x347FC;
    if (exit_code >= 2 && exit_code <= 17 && ((kFailureCodes >> exit_code) & 1U) != 0) return 7;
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
    const std::string full = command + " " + kFlashLogRedirections;
    return MapExitCode(RunFlashEngine(log, command, full, "./qvqlafwupdate"));
}

}  // namespace QLogicComp
