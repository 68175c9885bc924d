// A private temporary folder (mkdtemp), removed with everything in it when
// the owner goes, on every path.
#pragma once

#include <string>

namespace fcfw::ctl {

class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    bool made() const { return !path_.empty(); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace fcfw::ctl
