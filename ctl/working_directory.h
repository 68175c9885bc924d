// Makes a folder the working directory while it lives: the components read
// reference.xml and run the kit's script relative to it.
#pragma once

#include <string>

namespace fcfw::ctl {

class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::string& folder);
    ~WorkingDirectory();  // back to the folder the process was in
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

    bool entered() const { return entered_; }

private:
    int previous_ = -1;
    bool entered_ = false;
};

}  // namespace fcfw::ctl
