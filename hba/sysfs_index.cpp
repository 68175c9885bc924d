#include "hba/sysfs_index.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

namespace fcfw::hba {

namespace {

const char kWanted[] = "subsystem_vendor";

// find reads a directory in batches of this many entries, and sorts a batch
// of more than kInodeSortThreshold by inode number unless the file system is
// one where that does not pay (its traversal library decides so).
constexpr std::size_t kBatch = 100000;
constexpr std::size_t kInodeSortThreshold = 10000;
constexpr long kTmpfsMagic = 0x01021994;
constexpr long kNfsMagic = 0x6969;
constexpr long kCifsMagic = static_cast<long>(0xFF534D42u);

struct Entry {
    std::string name;
    ino_t inode;
    unsigned char type;
};

struct DirectoryId {
    dev_t device;
    ino_t inode;
};

// Closes the directory stream, and with it its descriptor.
struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

bool InodeSortApplies(int fd) {
    struct statfs fs;
    if (fstatfs(fd, &fs) != 0) return true;
    const long type = static_cast<long>(fs.f_type);
    return type != kTmpfsMagic && type != kNfsMagic && type != kCifsMagic;
}

// Errors after which find goes on with the next entry (it names the entry on
// standard error); any other means the listing would not be find's.
bool SkippedByFind(int error) {
    return error == EACCES || error == EPERM || error == ENOENT || error == ENOTDIR || error == ELOOP;
}

class Walker {
public:
    Walker(std::vector<std::string>& paths, bool& faithful) : paths_(paths), faithful_(faithful) {}

    void Run(const std::string& root) {
        const int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (!SkippedByFind(errno)) faithful_ = false;
            return;
        }
        path_ = root;
        Directory(fd);
    }

private:
    // Lists the open directory `fd` (whose path is path_) depth first, each
    // batch in the order find takes it.
    void Directory(int fd) {
        struct stat self;
        if (fstat(fd, &self) != 0 || OnPath(self)) {
            close(fd);
            faithful_ = false;  // a cycle: find would say so and list differently
            return;
        }
        std::unique_ptr<DIR, DirCloser> dir(fdopendir(fd));
        if (!dir) {
            close(fd);
            faithful_ = false;
            return;
        }
        ancestors_.push_back({self.st_dev, self.st_ino});
        for (bool more = true; more && faithful_;) {
            std::vector<Entry> batch;
            more = ReadBatch(dir.get(), batch);
            if (batch.size() > kInodeSortThreshold && InodeSortApplies(dirfd(dir.get())))
                std::stable_sort(batch.begin(), batch.end(),
                                 [](const Entry& a, const Entry& b) { return a.inode < b.inode; });
            for (const Entry& entry : batch) Visit(dirfd(dir.get()), entry);
        }
        ancestors_.pop_back();
    }

    // Reads up to one batch; true when the directory may hold more.
    bool ReadBatch(DIR* dir, std::vector<Entry>& batch) {
        errno = 0;
        while (batch.size() < kBatch) {
            const dirent* e = readdir(dir);
            if (e == nullptr) {
                if (errno != 0) faithful_ = false;
                return false;
            }
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
            batch.push_back({e->d_name, e->d_ino, e->d_type});
        }
        return true;
    }

    void Visit(int parent, const Entry& entry) {
        const std::size_t length = path_.size();
        path_ += '/';
        path_ += entry.name;
        if (entry.name == kWanted) paths_.push_back(path_);
        if (IsDirectory(parent, entry)) {
            const int fd = openat(parent, entry.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd >= 0)
                Directory(fd);
            else if (!SkippedByFind(errno))
                faithful_ = false;
        }
        path_.resize(length);
    }

    bool IsDirectory(int parent, const Entry& entry) const {
        if (entry.type != DT_UNKNOWN) return entry.type == DT_DIR;
        struct stat info;
        return fstatat(parent, entry.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
    }

    bool OnPath(const struct stat& self) const {
        return std::any_of(ancestors_.begin(), ancestors_.end(),
                           [&](const DirectoryId& id) { return id.device == self.st_dev && id.inode == self.st_ino; });
    }

    std::vector<std::string>& paths_;
    bool& faithful_;
    std::string path_;
    std::vector<DirectoryId> ancestors_;
};

}  // namespace

const std::vector<std::string>& SysfsIndex::Paths() {
    WalkOnce();
    return paths_;
}

bool SysfsIndex::Faithful() {
    WalkOnce();
    return faithful_;
}

void SysfsIndex::WalkOnce() {
    if (walked_) return;
    walked_ = true;
    Walker(paths_, faithful_).Run(root_);
}

}  // namespace fcfw::hba
