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

#include "component/console_notice.h"

namespace fcfw::component {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    // Closes now so that a failing close can be seen.
    bool Close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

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

}  // namespace

bool SaveFormattedDocument(xmlDoc* doc, const std::string& path) {
    if (path.empty()) {
        ReportNotCreated(path, ENOENT);
        return false;
    }
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (file.get() < 0) {
        ReportNotCreated(path, errno);
        return false;
    }
    struct stat written;
    if (fstat(file.get(), &written) != 0) {
        ReportNotWritten(path, fcfw::console::ErrnoText(errno));
        return false;
    }
    const bool regular = S_ISREG(written.st_mode);
    // For a regular file the data must be on disk: a full disk may only
    // show at fsync or close.
    std::string reason;
    bool saved = Serialise(doc, file.get(), &reason);
    if (saved && regular && ::fsync(file.get()) != 0) {
        saved = false;
        reason = fcfw::console::ErrnoText(errno);
    }
    if (!saved && regular) {
        DiscardPartialFile(path, file.get(), written);
    }
    // After a successful fsync a failing close loses nothing, yet it is
    // still reported.
    const bool closed = file.Close();
    if (saved && !closed) reason = fcfw::console::ErrnoText(errno);
    if (!saved || !closed) ReportNotWritten(path, reason);
    return closed && saved;
}

}  // namespace fcfw::component
