// The fresh folder an Emulex run unpacks its kit into: made for this run
// (".fcfw-kit.XXXXXX", mode 0700, a name no kit folder pattern matches), so
// that nothing an earlier run or anybody else left is ever used. The kit's
// commands run inside it; when the owner goes, the unpacked kit may be left
// in the package under its own name (for whoever reads the log afterwards;
// no run uses it), and the folder is removed with everything else in it.
#pragma once

#include <optional>
#include <string>

#include "vendors/emulex/kit_archive.h"

namespace fcfw::emulex {

class KitFolder {
public:
    KitFolder() = default;
    ~KitFolder();
    KitFolder(const KitFolder&) = delete;
    KitFolder& operator=(const KitFolder&) = delete;

    // Makes the folder in `parent`; 0, or errno's value. A folder made
    // before is removed first.
    int Make(const std::string& parent);
    bool made() const { return !path_.empty(); }
    const std::string& path() const { return path_; }  // absolute

    // At the end, moves the folder's `top` into `package` (absolute),
    // replacing what is there under that name.
    void LeaveBehind(const std::string& package, const std::string& top);

    // Removes the folder now, leaving nothing behind.
    void Remove();

    // The first thing in the folder, outside `archive` (its own copy of the
    // kit), that is not a plain file or folder or passes the kit's limits.
    std::optional<KitProblem> CheckUnpacked(const std::string& archive) const;

    // The working directory while it lives; commands run inside the folder.
    class Inside {
    public:
        explicit Inside(const KitFolder& folder);
        ~Inside();
        Inside(const Inside&) = delete;
        Inside& operator=(const Inside&) = delete;
        bool entered() const { return entered_; }

    private:
        int previous_ = -1;
        bool entered_ = false;
    };

private:
    std::string path_;
    std::string leave_in_;
    std::string leave_top_;
};

}  // namespace fcfw::emulex
