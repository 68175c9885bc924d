// The host's sysfs as a command sees it: a copy on a tmpfs. A 32-bit program
// run under emulation cannot list a directory of a file system whose
// directory offsets need 64 bits (ext4's hashes); a real sysfs never has
// such offsets, and neither has a tmpfs. What the command changes in the
// copy is written back to the host folder afterwards, so later commands on
// the host see it.
#pragma once

#include <time.h>

#include <map>
#include <string>
#include <unordered_set>

namespace fcfw::sim {

class SysfsCopy {
public:
    // Mounts a tmpfs at shown and copies the tree at source into it. A
    // padding ("server", see sysfs_padding.h) is then generated around the
    // copy, in the tmpfs only: it is made anew for every command, and
    // WriteBack passes over it (what a command changes inside it is lost).
    bool Show(const std::string& source, const std::string& shown, const std::string& padding, std::string& why);
    // Writes back what changed in the copy since Show: new and modified
    // entries, and removes the removed ones.
    void WriteBack() const;

private:
    void Record(const std::string& rel);
    void WriteBackTree(const std::string& rel, std::map<std::string, timespec>& unseen) const;

    std::string source_;
    std::string shown_;
    std::map<std::string, timespec> copied_;   // relative path -> modification time after the copy
    std::unordered_set<std::string> padding_;  // relative paths of the generated entries
};

}  // namespace fcfw::sim
