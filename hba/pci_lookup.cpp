#include "hba/pci_lookup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "hba/pci_location_pattern.h"
#include "hba/pci_lookup_shell.h"

using fcfw::hba::PciLocationPattern;
using fcfw::hba::SysfsIndex;

namespace {

// A file that cannot be read alike (a pipe, a device, an endless file) is
// left to the shell tools.
constexpr std::size_t kMostBytes = 1 << 20;

enum class Answer { kNo, kYes, kAskTheShell };

bool Exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Owns a descriptor.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Appends what cat prints of the file: nothing when it cannot be opened or
// is a directory, what was read up to a read error otherwise.
bool AppendAsCat(const std::string& path, std::string* out) {
    Descriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return true;
    struct stat info;
    if (fstat(fd.get(), &info) != 0) return false;
    if (S_ISDIR(info.st_mode)) return true;
    if (!S_ISREG(info.st_mode)) return false;
    char piece[4096];
    std::string read;
    for (;;) {
        const ssize_t got = ::read(fd.get(), piece, sizeof piece);
        if (got <= 0) break;
        read.append(piece, static_cast<std::size_t>(got));
        if (read.size() > kMostBytes) return false;
    }
    out->append(read);
    return true;
}

// cat takes an argument beginning with "-" for options, and none spelt
// "-x/name" is one: it prints nothing.
bool CatArgumentIsAnOption(const std::string& directory) { return !directory.empty() && directory[0] == '-'; }

// What "cat D/subsystem_vendor D/subsystem_device | grep -i -E 'first|second'
// | wc -l" counts: lines naming either ID. grep's view of a NUL byte or a byte
// beyond ASCII depends on how its reads fall and on the locale.
Answer SubsystemMatches(const std::string& directory, unsigned first, unsigned second) {
    if (CatArgumentIsAnOption(directory)) return Answer::kNo;
    std::string text;
    if (!AppendAsCat(directory + "/subsystem_vendor", &text) || !AppendAsCat(directory + "/subsystem_device", &text))
        return Answer::kAskTheShell;
    for (char c : text)
        if (c == '\0' || static_cast<unsigned char>(c) >= 0x80) return Answer::kAskTheShell;
    char ids[2][16];
    std::snprintf(ids[0], sizeof ids[0], "%.4x", first);
    std::snprintf(ids[1], sizeof ids[1], "%.4x", second);
    int count = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        for (char& c : line)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (line.find(ids[0]) != std::string::npos || line.find(ids[1]) != std::string::npos) ++count;
        start = end + 1;
    }
    return count == 2 ? Answer::kYes : Answer::kNo;
}

// The next line of `text` from `*at` with its newline, as getline reads it.
bool NextLine(const std::string& text, std::size_t* at, std::string* line) {
    if (*at >= text.size()) return false;
    std::size_t end = text.find('\n', *at);
    end = end == std::string::npos ? text.size() : end + 1;
    *line = text.substr(*at, end - *at);
    *at = end;
    return true;
}

// "cat D/vendor D/device", its first two lines read as hexadecimal numbers;
// false when the shell is to read them.
bool ReadIds(const std::string& directory, std::string* result) {
    *result = "N/A";
    if (CatArgumentIsAnOption(directory)) return true;
    std::string text;
    if (!AppendAsCat(directory + "/vendor", &text) || !AppendAsCat(directory + "/device", &text)) return false;
    std::size_t at = 0;
    std::string vendor_line;
    std::string device_line;
    if (!NextLine(text, &at, &vendor_line) || !NextLine(text, &at, &device_line)) return true;
    // Converted as the stream's lines always were: up to a NUL byte.
    const unsigned long vendor = std::strtoul(vendor_line.c_str(), nullptr, 16);
    const unsigned long device = std::strtoul(device_line.c_str(), nullptr, 16);
    char ids[48];
    std::snprintf(ids, sizeof ids, "%.4lx%.4lx", vendor, device);
    *result = ids;
    return true;
}

// The device directory of a candidate line: the line cut at its last "/".
bool DeviceDirectory(const std::string& line, std::string* directory) {
    const std::size_t slash = line.rfind('/');
    if (slash == std::string::npos) return false;
    *directory = line.substr(0, slash);
    return true;
}

bool HasAttributeFiles(const std::string& directory) {
    return Exists(directory + "/subsystem_device") && Exists(directory + "/vendor") && Exists(directory + "/device");
}

// The lines find's output makes of a path: a newline in a name splits it.
std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = path.find('\n'); end != std::string::npos; end = path.find('\n', start)) {
        lines.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    lines.push_back(path.substr(start));
    return lines;
}

// Answer::kYes with the directory of the first line that is the adapter's.
Answer FindDeviceDirectory(SysfsIndex& index, const PciLocationPattern& pattern, unsigned first, unsigned second,
                           std::string* directory) {
    for (const std::string& path : index.Paths()) {
        for (const std::string& line : Lines(path)) {
            const PciLocationPattern::Verdict verdict = pattern.Test(line);
            if (verdict == PciLocationPattern::Verdict::kDependsOnLocale) return Answer::kAskTheShell;
            if (verdict == PciLocationPattern::Verdict::kNo || !DeviceDirectory(line, directory) ||
                !HasAttributeFiles(*directory))
                continue;
            const Answer answer = SubsystemMatches(*directory, first, second);
            if (answer != Answer::kNo) return answer;
        }
    }
    return Answer::kNo;
}

}  // namespace

std::string LookupPciId(SysfsIndex& index, unsigned domain, unsigned bus, unsigned function, unsigned first,
                        unsigned second, std::string* matched) {
    const auto shell = [&] { return fcfw::hba::ShellLookupPciId(index.Root(), domain, bus, function, first, second); };
    if (!index.Faithful()) return shell();
    std::string directory;
    const Answer found =
        FindDeviceDirectory(index, PciLocationPattern(domain, bus, function), first, second, &directory);
    if (found == Answer::kAskTheShell) return shell();
    if (found == Answer::kNo) return "N/A";
    std::string ids;
    if (!ReadIds(directory, &ids)) return shell();
    if (matched) *matched = directory;
    return ids;
}

std::string LookupPciId(unsigned domain, unsigned bus, unsigned function, unsigned first, unsigned second) {
    SysfsIndex index;
    return LookupPciId(index, domain, bus, function, first, second);
}
