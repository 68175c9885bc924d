#include "vendors/emulex/emulex_component.h"

#include <fnmatch.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "component/firmware_item.h"
#include "component/flash/engine_check.h"
#include "component/flash/flash_tool.h"
#include "component/text_convert.h"
#include "component/trust_step.h"
#include "console/console_notice.h"
#include "regex/narrow/pattern.h"
#include "shell/command_output.h"
#include "shell/runner.h"
#include "vendors/emulex/kit_check.h"
#include "vendors/emulex/kit_images.h"

using fcfw::component::FlashLogRedirections;
using fcfw::component::MakeFirmwareItem;
using fcfw::component::RunFlashEngine;
using fcfw::emulex::KitFolder;
using fcfw::emulex::KitProblem;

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

std::string Resolved(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// While it lives, no file the shell's commands write can grow past the kit's
// limit: an archive whose entries unpack to more than they say is cut there
// (the unpacked total is checked again before anything of it runs).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        saved_ = getrlimit(RLIMIT_FSIZE, &previous_) == 0;
        if (!saved_) return;
        struct rlimit lower = previous_;
        lower.rlim_cur = std::min(previous_.rlim_cur, limit);
        (void)setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit() {
        if (saved_) (void)setrlimit(RLIMIT_FSIZE, &previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit previous_ {};
    bool saved_ = false;
};

// The kit's folder: the first part of its script's entry.
std::string KitTop(const std::vector<fcfw::emulex::KitEntry>& entries) {
    for (const fcfw::emulex::KitEntry& entry : entries) {
        if (fnmatch(fcfw::emulex::kKitScriptEntry, entry.name.c_str(), FNM_PATHNAME) == 0)
            return entry.name.substr(0, entry.name.find('/'));
    }
    return std::string();
}

}  // namespace

int CComponent::PrepareKit() { return PrepareKitIn({".", ".", true}); }

// The kit's own commands are those of the package's layout, run inside a
// folder made for this run that holds only the checked archive, what it
// unpacked and copies of the package's images: the "*" can only find this
// run's kit, and no link can lead a command out of the folder.
int CComponent::PrepareKitIn(const KitPlace& place) {
    // A verified package's kit is hashed again just before it is unpacked.
    if (place.run && !fcfw::component::RecheckBeforeUse(log, kArchive)) return fcfw::kExitFailed;
    log << "Preparing the Emulex Kit...";
    std::optional<fcfw::emulex::KitCheck> check;
    if (place.run) check.emplace(kArchive, kScript);
    const std::string package = Resolved(place.package);
    if (const int error = kit_folder_.Make(place.parent)) {
        if (place.run) fcfw::console::Say(fcfw::console::kKitFolderNotMade, {package, fcfw::console::ErrnoText(error)});
        log << "FAILED!\n";
        return fcfw::kExitFailed;
    }
    // Several archives unpack nothing, as "unzip" takes the second for a
    // member of the first.
    const std::vector<std::string> archives = fcfw::emulex::KitArchives(package);
    const std::string archive = archives.size() == 1 ? archives.front() : std::string();
    std::string top;
    if (!archive.empty()) {
        if (std::optional<KitProblem> problem = AdmitArchive(package, archive, &top))
            return RefuseKit(archive, *problem, place.run);
    }
    {
        const KitFolder::Inside inside(kit_folder_);
        if (!inside.entered()) return RefuseKit(package, {".", "cannot enter the fresh folder"}, place.run);
        {
            // "-o": nothing is there to ask about; an unattended update could
            // never answer.
            const FileSizeLimit limit(fcfw::emulex::kKitMaxBytes);
            ReadCommandOutput(std::string("unzip -o ") + kArchive);
        }
        if (std::optional<KitProblem> problem = kit_folder_.CheckUnpacked(archive))
            return RefuseKit(archive, *problem, place.run);
        if (check) check->AfterUnpacking();
    }
    for (const char* images : {"boot", "firmware"}) {
        if (std::optional<KitProblem> problem = fcfw::emulex::StageImages(package, images, kit_folder_.path()))
            return RefuseKit(package, *problem, place.run);
    }
    log << "done\n";
    const KitFolder::Inside inside(kit_folder_);
    (void)fcfw::shell::Run(std::string("chmod 755 ") + kScript);
    (void)fcfw::shell::Run("cp ./boot/* ./elxflashStandalone*/boot/");
    (void)fcfw::shell::Run("cp ./firmware/* ./elxflashStandalone*/firmware/");
    if (place.run && !top.empty()) kit_folder_.LeaveBehind(package, top);
    return 0;
}

std::optional<KitProblem> CComponent::AdmitArchive(const std::string& package, const std::string& archive,
                                                   std::string* top) {
    // The copy is what gets checked and unpacked: the package's file may
    // change in between, the copy in the fresh folder cannot.
    const std::string copy = kit_folder_.path() + "/" + archive;
    struct stat info;
    if (stat((package + "/" + archive).c_str(), &info) == 0 &&
        static_cast<std::uint64_t>(info.st_size) > fcfw::emulex::kKitMaxBytes)
        return KitProblem{archive,
                          "the archive is larger than " + std::to_string(fcfw::emulex::kKitMaxBytes >> 20) + " MiB"};
    if (const int error = fcfw::emulex::CopyPlainFile(package + "/" + archive, copy))
        return KitProblem{archive, "cannot copy the archive: " + fcfw::console::ErrnoText(error)};
    const std::optional<std::vector<fcfw::emulex::KitEntry>> entries = fcfw::emulex::ReadKitEntries(copy);
    // A kit that is no zip archive is not unpacked at all, as "unzip" would
    // not unpack it: the run finds no adapter.
    if (!entries) {
        (void)std::remove(copy.c_str());
        return std::nullopt;
    }
    if (std::optional<KitProblem> problem = fcfw::emulex::FindKitProblem(*entries, archive)) return problem;
    *top = KitTop(*entries);
    return std::nullopt;
}

int CComponent::RefuseKit(const std::string& what, const KitProblem& problem, bool tell) {
    if (tell) {
        fcfw::console::Say(fcfw::console::kKitRefused, {what, fcfw::console::Quoted(problem.entry), problem.reason});
    }
    log << "FAILED!\n";
    kit_folder_.Remove();
    return fcfw::kExitFailed;
}

bool CComponent::Discover() {
    if (PrepareKit() != 0) return false;
    const KitFolder::Inside inside(kit_folder_);
    if (!inside.entered()) return true;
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
    const std::string command = EngineCommand();
    // A flash without a kit prepared by this run runs in an empty fresh
    // folder: never a kit somebody left in the package.
    if (!kit_folder_.made()) {
        if (const int error = kit_folder_.Make(".")) {
            fcfw::console::Say(fcfw::console::kKitFolderNotMade, {Resolved("."), fcfw::console::ErrnoText(error)});
            return fcfw::kExitFailed;
        }
    }
    const KitFolder::Inside inside(kit_folder_);
    if (!inside.entered()) return fcfw::kExitFailed;
    fcfw::console::ReportUnusableEngine(kScript);
    const std::optional<int> exit_code = RunFlashEngine(log, command + FlashLogRedirections(), command, std::string());
    return exit_code ? MapExitCode(*exit_code) : fcfw::kExitFailed;
}

}  // namespace EmulexComp
