#include "ctl/working_directory.h"

#include <fcntl.h>
#include <unistd.h>

namespace fcfw::ctl {

WorkingDirectory::WorkingDirectory(const std::string& folder) {
    previous_ = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    entered_ = chdir(folder.c_str()) == 0;
}

WorkingDirectory::~WorkingDirectory() {
    if (previous_ == -1) return;
    if (entered_ && fchdir(previous_) != 0) {
        // Nothing sound is left to do: the next step reports its own paths.
    }
    close(previous_);
}

}  // namespace fcfw::ctl
