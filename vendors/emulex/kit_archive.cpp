/*
 * Lists a zip archive's entries from its central directory without unpacking anything, then judges
 * that list against the kit's rules. ReadKitEntries finds the end record by scanning backwards
 * from the end of the file. It switches to the 64-bit end record when the classic fields are
 * saturated, then reads the whole table into memory and walks it, taking each entry's name, Unix
 * mode and unpacked size. FindKitProblem then refuses the first entry that breaks a limit, a
 * naming rule or a type rule. Every read goes through ArchiveFile, which is bounded by the size
 * seen at open.
 */
#include "vendors/emulex/kit_archive.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace fcfw::emulex {

namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kEnd64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kEnd64Signature = 0x06064b50;
constexpr std::uint32_t kEntrySignature = 0x02014b50;
// Fixed sizes of the records, not counting their variable-length parts.
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kEnd64LocatorSize = 20;
constexpr std::size_t kEnd64Size = 56;
constexpr std::size_t kEntrySize = 46;
constexpr std::size_t kMaxComment = 0xFFFF;
// A kit's table of contents is some hundred KiB; one past this is no kit's.
constexpr std::uint64_t kMaxTable = 64 << 20;

// Reads little-endian: the bytes 0x34 0x12 give 0x1234.
std::uint64_t Le(const unsigned char* at, int bytes) {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | at[i];
    return value;
}

class ArchiveFile {
public:
    // size_ stays 0 when the file cannot be opened or is not a regular file, so every Read of one
    // byte or more fails.
    explicit ArchiveFile(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        struct stat info;
        if (fd_ >= 0 && fstat(fd_, &info) == 0 && S_ISREG(info.st_mode))
            size_ = static_cast<std::uint64_t>(info.st_size);
    }
    ~ArchiveFile() {
        if (fd_ >= 0) close(fd_);
    }
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;

    std::uint64_t size() const { return size_; }

    // Exactly `length` bytes at `offset`, or false.
    bool Read(std::uint64_t offset, std::size_t length, std::vector<unsigned char>* bytes) const {
        // Written as a subtraction so offset plus length cannot overflow; the first test has
        // already ensured offset does not exceed size_.
        if (offset > size_ || length > size_ - offset) return false;
        bytes->resize(length);
        std::size_t done = 0;
        while (done < length) {
            const ssize_t got = pread(fd_, bytes->data() + done, length - done, static_cast<off_t>(offset + done));
            // An error, or end of file because the file shrank, fails the read.
            if (got <= 0) return false;
            done += static_cast<std::size_t>(got);
        }
        return true;
    }

private:
    int fd_;
    std::uint64_t size_ = 0;
};

struct Directory {
    std::uint64_t entries = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// The end record is the last thing in the archive, followed only by its
// comment: searched backwards, as the unpacking tool searches for it.
std::optional<std::uint64_t> FindEnd(const ArchiveFile& file) {
    if (file.size() < kEndSize) return std::nullopt;
    // Only a comment can follow the record, so just the last kEndSize plus kMaxComment bytes are
    // searched, or the whole file if it is smaller.
    const std::uint64_t tail = std::min<std::uint64_t>(file.size(), kEndSize + kMaxComment);
    std::vector<unsigned char> bytes;
    if (!file.Read(file.size() - tail, static_cast<std::size_t>(tail), &bytes)) return std::nullopt;
    // Starts at the last offset where a whole record fits and moves towards the front, so the
    // match nearest the end wins. With a 22-byte file, only offset 0 is tried.
    for (std::size_t at = bytes.size() - kEndSize + 1; at-- > 0;) {
        if (Le(&bytes[at], 4) == kEndSignature) return file.size() - tail + at;
    }
    return std::nullopt;
}

// The 64-bit end record, for archives whose counts or offsets do not fit the
// classic one.
bool ReadEnd64(const ArchiveFile& file, std::uint64_t end, Directory* directory) {
    std::vector<unsigned char> bytes;
    // The locator sits immediately before the classic end record.
    if (end < kEnd64LocatorSize || !file.Read(end - kEnd64LocatorSize, kEnd64LocatorSize, &bytes)) return false;
    // A disk count above one means a split archive, which is refused as in the classic case.
    if (Le(&bytes[0], 4) != kEnd64LocatorSignature || Le(&bytes[16], 4) > 1) return false;
    // The locator's 8-byte field at 8 gives where the 64-bit record starts; the same buffer is
    // reused to read it.
    if (!file.Read(Le(&bytes[8], 8), kEnd64Size, &bytes) || Le(&bytes[0], 4) != kEnd64Signature) return false;
    directory->entries = Le(&bytes[32], 8);
    directory->size = Le(&bytes[40], 8);
    directory->offset = Le(&bytes[48], 8);
    return true;
}

std::optional<Directory> ReadDirectoryPlace(const ArchiveFile& file) {
    const std::optional<std::uint64_t> end = FindEnd(file);
    std::vector<unsigned char> bytes;
    if (!end || !file.Read(*end, kEndSize, &bytes)) return std::nullopt;
    // Archives split over several disks are not kits.
    if (Le(&bytes[4], 2) != 0 || Le(&bytes[6], 2) != 0) return std::nullopt;
    // Entry count is read at 10, table size at 12 and table offset at 16, given in the struct's
    // order: entries, offset, size.
    Directory directory{Le(&bytes[10], 2), Le(&bytes[16], 4), Le(&bytes[12], 4)};
    // Saturated classic values mean the real ones are in the 64-bit record, which then replaces
    // all three.
    if (directory.entries == 0xFFFF || directory.offset == 0xFFFFFFFF || directory.size == 0xFFFFFFFF) {
        if (!ReadEnd64(file, *end, &directory)) return std::nullopt;
    }
    return directory;
}

// The unpacked size from the 64-bit extra field, when the classic field says
// it is there.
std::uint64_t Size64(const unsigned char* extra, std::size_t length, std::uint64_t size) {
    if (size != 0xFFFFFFFF) return size;
    // Each extra block is a 2-byte id and a 2-byte length followed by its data. In block 0x0001,
    // the first 8 bytes are taken as the unpacked size; a short or missing block leaves
    // 0xFFFFFFFF.
    for (std::size_t at = 0; at + 4 <= length;) {
        const std::uint64_t id = Le(extra + at, 2);
        const std::size_t data = static_cast<std::size_t>(Le(extra + at + 2, 2));
        if (id == 0x0001 && data >= 8 && at + 4 + 8 <= length) return Le(extra + at + 4, 8);
        at += 4 + data;
    }
    return size;
}

// The name's parts, "/" and "\" both taken as separators (the unpacking tool
// turns the latter into the former for archives made on some systems).
std::vector<std::string> Parts(const std::string& name) {
    // Starts with one empty part, so "/x" gives "" and "x", and "a\b" gives "a" and "b".
    std::vector<std::string> parts(1);
    for (char c : name) {
        if (c == '/' || c == '\\')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

std::optional<std::string> NameProblem(const std::string& name, const std::string& archive) {
    // An embedded NUL would cut the name short wherever it is used as a C string.
    if (name.empty() || name.find('\0') != std::string::npos) return "not a usable name";
    if (name[0] == '/' || name[0] == '\\') return "an absolute path";
    const std::vector<std::string> parts = Parts(name);
    for (const std::string& part : parts) {
        // A ".." part is refused at any depth, whichever separator surrounds it.
        if (part == "..") return "a path with \"..\", leading out of the kit's folder";
    }
    const std::string& top = parts.front();
    // Judged by the first part only. For example, "boot/x.bin", "firmware" alone, or an entry
    // named like the archive is refused.
    if (top == "boot" || top == "firmware" || top == archive)
        return "it would replace the package's own " + top + (top == archive ? "" : " images");
    return std::nullopt;
}

std::optional<std::string> TypeProblem(std::uint32_t mode) {
    const std::uint32_t type = mode & S_IFMT;
    if (type == S_IFLNK) return "a symbolic link";
    // Type 0, an entry with no Unix mode recorded, passes.
    if (type != 0 && type != S_IFREG && type != S_IFDIR) return "neither a file nor a folder";
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<KitEntry>> ReadKitEntries(const std::string& path) {
    const ArchiveFile file(path);
    const std::optional<Directory> directory = ReadDirectoryPlace(file);
    std::vector<unsigned char> table;
    // Both size caps are checked before the table is read, so neither a table larger than the file
    // nor one past kMaxTable is allocated.
    if (!directory || directory->size > file.size() || directory->size > kMaxTable ||
        !file.Read(directory->offset, static_cast<std::size_t>(directory->size), &table))
        return std::nullopt;
    std::vector<KitEntry> entries;
    std::size_t at = 0;
    // The count in the end record is the archive's word; the table itself is
    // walked to its end, so that an entry left out of the count is seen too.
    while (at + kEntrySize <= table.size() && Le(&table[at], 4) == kEntrySignature) {
        const unsigned char* entry = &table[at];
        const std::size_t name_length = static_cast<std::size_t>(Le(entry + 28, 2));
        const std::size_t extra_length = static_cast<std::size_t>(Le(entry + 30, 2));
        const std::size_t comment_length = static_cast<std::size_t>(Le(entry + 32, 2));
        // All three lengths are 16-bit, so next cannot overflow. An entry that runs past the table
        // fails the whole listing.
        const std::size_t next = at + kEntrySize + name_length + extra_length + comment_length;
        if (next > table.size()) return std::nullopt;
        KitEntry kit_entry;
        kit_entry.name.assign(reinterpret_cast<const char*>(entry + kEntrySize), name_length);
        // The Unix mode is the high half of the 4-byte external attributes at 38.
        kit_entry.mode = static_cast<std::uint32_t>(Le(entry + 38, 4) >> 16);
        // The unpacked size is read at 24 and replaced from the extra field when it is saturated.
        kit_entry.size = Size64(entry + kEntrySize + name_length, extra_length, Le(entry + 24, 4));
        entries.push_back(std::move(kit_entry));
        at = next;
    }
    // Fewer entries than the end record counts means the table was cut short.
    if (entries.size() < directory->entries) return std::nullopt;
    return entries;
}

std::optional<KitProblem> FindKitProblem(const std::vector<KitEntry>& entries, const std::string& archive) {
    std::uint64_t total = 0;
    std::size_t scripts = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const KitEntry& entry = entries[i];
        // Fires on the entry after the first kKitMaxEntries, so exactly that many pass.
        if (i == kKitMaxEntries)
            return KitProblem{entry.name, "more than " + std::to_string(kKitMaxEntries) + " entries in the kit"};
        if (std::optional<std::string> problem = NameProblem(entry.name, archive))
            return KitProblem{entry.name, *problem};
        if (std::optional<std::string> problem = TypeProblem(entry.mode)) return KitProblem{entry.name, *problem};
        // Clamping each size keeps total from overflowing. The loop returns as soon as the limit
        // is exceeded, so total never goes above twice the limit plus one.
        total += std::min<std::uint64_t>(entry.size, kKitMaxBytes + 1);
        if (total > kKitMaxBytes)
            return KitProblem{entry.name,
                              "the kit would unpack to more than " + std::to_string(kKitMaxBytes >> 20) + " MiB"};
        // scripts is counted only for entries matching the script pattern, and the second match is
        // refused. A kit with no script is not refused here.
        if (fnmatch(kKitScriptEntry, entry.name.c_str(), FNM_PATHNAME) == 0 && ++scripts > 1)
            return KitProblem{entry.name, "a second kit script: the kit must hold exactly one"};
    }
    return std::nullopt;
}

}  // namespace fcfw::emulex
