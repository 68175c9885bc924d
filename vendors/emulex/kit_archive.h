// What an Emulex kit archive would unpack, read from the zip archive's own
// table of contents (its central directory) before anything is unpacked, and
// the rules a kit must keep to be unpacked at all: every entry a plain file or
// folder inside the kit, and the whole of it within fixed limits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fcfw::emulex {

// The limits of one kit: a real kit holds a few hundred files and some
// hundred MiB; these leave ample room and stop an archive that would fill the
// disk or the folder table before anything of it runs.
inline constexpr std::uint64_t kKitMaxBytes = std::uint64_t{1} << 30;  // 1 GiB unpacked, all files together
inline constexpr std::size_t kKitMaxEntries = 10000;                   // files and folders

// The one script the kit must hold, below its top folder.
inline constexpr char kKitScriptEntry[] = "elxflashStandalone*/lx/elxflash.sh";

struct KitEntry {
    std::string name;        // as stored, "/" separated
    std::uint32_t mode = 0;  // the Unix type and permission bits, 0 when the archive has none
    std::uint64_t size = 0;  // unpacked
};

// The archive's entries in stored order; nullopt when the file is not a zip
// archive this reader can follow (no end record, a table past the file's
// end, an archive split over several disks).
std::optional<std::vector<KitEntry>> ReadKitEntries(const std::string& path);

struct KitProblem {
    std::string entry;  // the entry's name as stored
    std::string reason;
};

// The first entry that breaks a rule, or nullopt. `archive` is the archive's
// own file name: the kit is unpacked next to it and next to the package's
// boot/ and firmware/ images, which no entry may replace.
std::optional<KitProblem> FindKitProblem(const std::vector<KitEntry>& entries, const std::string& archive);

}  // namespace fcfw::emulex
