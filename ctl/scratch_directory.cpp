#include "ctl/scratch_directory.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace fcfw::ctl {

ScratchDirectory::ScratchDirectory() {
    std::error_code error;
    std::filesystem::path top = std::filesystem::temp_directory_path(error);
    if (error) top = "/tmp";
    std::string pattern = (top / "fcfwctl.XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) != nullptr) path_ = name.data();
}

namespace {

// An archive may unpack folders without write or search permission, whose
// entries remove_all could not remove: open them up first (never following
// symlinks out of the folder).
void OpenUpFolders(const std::string& top) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::recursive_directory_iterator it(top, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code ignored;
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
}

}  // namespace

ScratchDirectory::~ScratchDirectory() {
    if (path_.empty()) return;
    OpenUpFolders(path_);
    // Any error is nowhere to go at this point.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace fcfw::ctl
