// The files an Emulex run copies into its fresh kit folder from the package:
// the kit archive itself, and the package's boot/ and firmware/ images. Only
// plain files are copied, read without following a link out of the package,
// into files made new in the fresh folder: nothing outside the package is
// read and nothing outside the fresh folder is written.
#pragma once

#include <optional>
#include <string>

#include "vendors/emulex/kit_archive.h"

namespace fcfw::emulex {

// Copies the regular file `from` to the new file `to`; 0, or errno's value.
int CopyPlainFile(const std::string& from, const std::string& to);

// Copies the images of `package`/`folder` (absolute package path) into
// `into`/`folder`, as "cp ./folder/* ..." would see them: every entry not
// starting with "." (a subfolder is made empty, as cp omits it). Nothing is
// made when the package has no such folder. A problem names the entry
// ("boot/x") that is a link leading out of the package, or neither a file
// nor a folder, or cannot be copied.
std::optional<KitProblem> StageImages(const std::string& package, const std::string& folder, const std::string& into);

}  // namespace fcfw::emulex
