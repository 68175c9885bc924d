#include "vendors/emulex/emulex_component.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "component/engine_check.h"
#include "component/firmware_item.h"
#include "component/flash_tool.h"
#include "component/package_trust.h"
#include "component/text_convert.h"
#include "regex/narrow/pattern.h"
#include "shell/command_output.h"
#include "shell/runner.h"
#include "vendors/emulex/kit_check.h"

using fcfw::component::FlashLogRedirections;
using fcfw::component::MakeFirmwareItem;
using fcfw::component::RunFlashEngine;

namespace EmulexComp {

namespace {

const char kScript[] = "./elxflashStandalone*/lx/elxflash.sh";
const char kArchive[] = "elxflashStandalone*.zip";

// One line of the kit's query output per adapter.
const char kAdapterLine[] =
    "HBA=(.+),.*PCI ID=(\\w{1,4}),.*VID=(\\w{1,4}),.*SSID=(\\w{1,4}),.*SVID=(\\w{1,4}),"
    ".*Firmware=(.+),.*Boot Code=([\\w\\.]+).*";
enum Group { kHba, kPciId, kVid, kSsid, kSvid, kFirmware, kBootCode, kGroups };

// A last line without a newline counts; the empty piece after a final one
// does not.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string PadId(const std::string& id) { return std::string(4 - std::min<std::size_t>(id.size(), 4), '0') + id; }

std::string DropTwo(const std::string& text) { return text.size() < 2 ? std::string() : text.substr(2); }

std::wstring Wide(const std::string& text) { return MultiByteToWide(text.c_str()); }

}  // namespace

int CComponent::PrepareKit() {
    // A verified package's kit is hashed again just before it is unpacked.
    if (!fcfw::component::RecheckBeforeUse(log, kArchive)) return fcfw::kExitFailed;
    log << "Preparing the Emulex Kit...";
    const fcfw::emulex::KitCheck kit(kArchive, kScript);
    // "-o": a kit unpacked by an earlier run is replaced without asking, which
    // an unattended update could never answer.
    ReadCommandOutput(std::string("unzip -o ") + kArchive);
    kit.AfterUnpacking();
    log << "done\n";
    (void)fcfw::shell::Run(std::string("chmod 755 ") + kScript);
    (void)fcfw::shell::Run("cp ./boot/* ./elxflashStandalone*/boot/");
    (void)fcfw::shell::Run("cp ./firmware/* ./elxflashStandalone*/firmware/");
    return 0;
}

bool CComponent::Discover() {
    if (PrepareKit() != 0) return false;
    for (const std::string& line : SplitLines(ReadCommandOutput(std::string(kScript) + " /q"))) {
        EvaluateQueryLine(line);
    }
    return true;
}

void CComponent::EvaluateQueryLine(const std::string& line) {
    const std::unique_ptr<Pattern> pattern(Pattern::Compile(kAdapterLine, Pattern::DotMatchesBreaks));
    if (!pattern) return;
    const std::unique_ptr<Matcher> matcher(pattern->NewMatcher(line));
    if (!matcher->MatchWhole()) return;
    const std::vector<std::string> group = matcher->GroupTexts(false);
    if (group.size() != kGroups) return;

    const std::string identity =
        PadId(group[kVid]) + "." + PadId(group[kPciId]) + "." + PadId(group[kSvid]) + "." + PadId(group[kSsid]);
    // The kit prefixes other adapters' versions with two characters; OCe
    // adapters' versions are reported as they are, and their boot code has no
    // version to compare.
    const bool oce = group[kHba].find("OCe") != std::string::npos;
    const std::string firmware = oce ? group[kFirmware] : DropTwo(group[kFirmware]);
    const std::string boot = oce ? group[kBootCode] : DropTwo(group[kBootCode]);

    const int r = FindReferenceDevice(Wide(identity));
    if (r == -1) return;
    const ReferenceDevice& reference = references.devices[static_cast<std::size_t>(r)];

    DeviceEntry entry;
    entry.device_id = Wide(identity);
    entry.product_id = reference.model;
    std::wstring active_firmware = Wide(firmware);
    // A package that writes its firmware version without dots is compared
    // with the adapter's version written the same way.
    if (reference.firmware.find(L'.') == std::wstring::npos) {
        active_firmware.erase(std::remove(active_firmware.begin(), active_firmware.end(), L'.'), active_firmware.end());
    }
    entry.fw_items.push_back(
        MakeFirmwareItem(L"Firmware", reference.firmware, active_firmware, reference.duration, L"no"));
    entry.fw_items.push_back(MakeFirmwareItem(L"Boot BIOS ROM", reference.bios, oce ? std::wstring() : Wide(boot),
                                              reference.duration, std::wstring()));
    info.devices.push_back(entry);
}

std::wstring CComponent::NormalizeVersion(std::wstring version) {
    const std::size_t space = version.find(L' ');
    if (space != std::wstring::npos) version.erase(space);
    return version;
}

int CComponent::MapExitCode(int exit_code) {
    if (exit_code == 0) return fcfw::kExitFlashed;
    if (exit_code == 1) return fcfw::kExitNothingDone;
    if (exit_code >= 2 && exit_code <= 6) return fcfw::kExitFailed;
    return exit_code;
}

std::string CComponent::EngineCommand() const {
    // "/s" is not passed on: the script has no silent option.
    return std::string(kScript) + " " + (force ? " /f " : " /update ");
}

int CComponent::Flash() {
    const std::string command = EngineCommand() + FlashLogRedirections();
    fcfw::console::ReportUnusableEngine(kScript);
    return MapExitCode(RunFlashEngine(log, command, command, std::string()));
}

}  // namespace EmulexComp
