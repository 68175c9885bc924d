#include "component/save_document.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

#include "console/console_notice.h"
#include "files/unique_fd.h"

using fcfw::files::UniqueFd;

namespace fcfw::component {

namespace {

// libxml2's own report of a failed write, kept for the one console line
// instead of being printed as it stands.
class XmlErrorCapture {
public:
    XmlErrorCapture() { xmlSetStructuredErrorFunc(this, Note); }
    ~XmlErrorCapture() { xmlSetStructuredErrorFunc(nullptr, nullptr); }
    XmlErrorCapture(const XmlErrorCapture&) = delete;
    XmlErrorCapture& operator=(const XmlErrorCapture&) = delete;

    const std::string& Text() const { return text_; }

private:
    static void Note(void* self, xmlError* error) {
        auto* capture = static_cast<XmlErrorCapture*>(self);
        if (!capture->text_.empty() || error == nullptr || error->message == nullptr) return;
        capture->text_ = error->message;
        while (!capture->text_.empty() && capture->text_.back() == '\n') capture->text_.pop_back();
    }

    std::string text_;
};

// Where the report goes, and why the first failed write failed.
struct Destination {
    int fd;
    int error = 0;
};

// libxml2's own descriptor output takes a short write (a disk with a little
// room left, a file size limit) as done and drops the rest of its buffer, so
// a torn report would count as saved. Here a chunk is written whole or the
// write fails.
int WriteWhole(void* context, const char* data, int length) {
    auto* destination = static_cast<Destination*>(context);
    for (int done = 0; done < length;) {
        const ssize_t n = ::write(destination->fd, data + done, static_cast<size_t>(length - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            destination->error = n < 0 ? errno : ENOSPC;  // no progress: out of room
            return -1;
        }
        done += static_cast<int>(n);
    }
    return length;
}

// The serialisation of libxml2's formatted file save, into an open file.
// On failure *reason says why.
bool Serialise(xmlDoc* doc, int fd, std::string* reason) {
    XmlErrorCapture capture;
    Destination destination{fd};
    xmlOutputBuffer* out = xmlOutputBufferCreateIO(WriteWhole, nullptr, &destination, nullptr);
    // The buffer is closed (and freed) by the save; the descriptor is not.
    if (out && xmlSaveFormatFileTo(out, doc, nullptr, 1) >= 0) return true;
    *reason = destination.error != 0    ? fcfw::console::ErrnoText(destination.error)
              : !capture.Text().empty() ? capture.Text()
                                        : std::string("write failed");
    return false;
}

void ReportNotCreated(const std::string& path, int error) {
    fcfw::console::Say(fcfw::console::kReportNotCreated,
                       {fcfw::console::Quoted(path), fcfw::console::ErrnoText(error)});
}

void ReportNotWritten(const std::string& path, const std::string& reason) {
    fcfw::console::Say(fcfw::console::kReportNotWritten, {fcfw::console::Quoted(path), reason});
}

// Removes what a failed save left of a regular file: the file itself when
// the path names it, its content when the path is a link to it.
void DiscardPartialFile(const std::string& path, int fd, const struct stat& written) {
    struct stat named;
    if (lstat(path.c_str(), &named) == 0 && S_ISREG(named.st_mode) && named.st_dev == written.st_dev &&
        named.st_ino == written.st_ino && ::unlink(path.c_str()) == 0) {
        return;
    }
    // Not removable by this name (a link, or the unlink was refused): empty
    // the file instead, so that no reader takes a torn report for a whole one.
    // Beyond an interruption there is nothing left to try, and the save is
    // reported as failed either way.
    while (::ftruncate(fd, 0) != 0 && errno == EINTR) {
    }
}

// Writes into `path` itself: a link (its target receives the report) or a
// special file such as /dev/stdout, which cannot be replaced by renaming.
bool SaveInPlace(xmlDoc* doc, const std::string& path) {
    UniqueFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!file.Valid()) {
        ReportNotCreated(path, errno);
        return false;
    }
    struct stat written;
    if (fstat(file.Get(), &written) != 0) {
        ReportNotWritten(path, fcfw::console::ErrnoText(errno));
        return false;
    }
    const bool regular = S_ISREG(written.st_mode);
    // For a regular file the data must be on disk: a full disk may only
    // show at fsync or close.
    std::string reason;
    bool saved = Serialise(doc, file.Get(), &reason);
    if (saved && regular && ::fsync(file.Get()) != 0) {
        saved = false;
        reason = fcfw::console::ErrnoText(errno);
    }
    if (!saved && regular) {
        DiscardPartialFile(path, file.Get(), written);
    }
    // After a successful fsync a failing close loses nothing, yet it is
    // still reported.
    const bool closed = file.Close();
    if (saved && !closed) reason = fcfw::console::ErrnoText(errno);
    if (!saved || !closed) ReportNotWritten(path, reason);
    return closed && saved;
}

std::string Folder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The mode a file created with 0666 gets under the current umask.
mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// A new report takes the old one's permissions and owner, as writing into
// the old file did.
void TakeOver(int fd, const struct stat* replaced) {
    if (replaced == nullptr) {
        (void)fchmod(fd, NewFileMode());
        return;
    }
    (void)!fchown(fd, replaced->st_uid, replaced->st_gid);
    (void)fchmod(fd, replaced->st_mode & 07777);
}

// Writes beside `path` and renames over it once the new report is complete
// on disk: until then the old report stays as it was, and a failed save
// leaves nothing behind.
bool SaveByRenaming(xmlDoc* doc, const std::string& path, const struct stat* replaced) {
    const std::string folder = Folder(path);
    std::string temporary = path + ".XXXXXX";
    UniqueFd file(mkostemp(&temporary[0], O_CLOEXEC));
    if (!file.Valid()) {
        ReportNotCreated(path, errno);
        return false;
    }
    TakeOver(file.Get(), replaced);
    std::string reason;
    bool saved = Serialise(doc, file.Get(), &reason);
    if (saved && ::fsync(file.Get()) != 0) {
        saved = false;
        reason = fcfw::console::ErrnoText(errno);
    }
    if (!file.Close() && saved) {
        saved = false;
        reason = fcfw::console::ErrnoText(errno);
    }
    if (saved && ::rename(temporary.c_str(), path.c_str()) != 0) {
        saved = false;
        reason = fcfw::console::ErrnoText(errno);
    }
    if (!saved) {
        (void)::unlink(temporary.c_str());
        ReportNotWritten(path, reason);
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const UniqueFd directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Valid()) (void)::fsync(directory.Get());
    return true;
}

}  // namespace

bool SaveFormattedDocument(xmlDoc* doc, const std::string& path) {
    if (path.empty()) {
        ReportNotCreated(path, ENOENT);
        return false;
    }
    struct stat existing;
    if (lstat(path.c_str(), &existing) != 0) {
        if (errno != ENOENT) return SaveInPlace(doc, path);
        return SaveByRenaming(doc, path, nullptr);
    }
    return S_ISREG(existing.st_mode) ? SaveByRenaming(doc, path, &existing) : SaveInPlace(doc, path);
}

}  // namespace fcfw::component
