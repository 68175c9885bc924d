// The component's progress log: every piece of text is appended to the log
// file (opened and closed per piece) and echoed to the console unless the run
// is quiet.
#pragma once

#include <string>

#include "files/unique_fd.h"

class ComponentLog {
public:
    ComponentLog();  // makes the log directory and file when they are missing

    // A log for read-only tools that reuse the components: it makes no
    // directory or file and every append goes nowhere, not even the console.
    struct Detached {};
    explicit ComponentLog(Detached) : detached_(true) {}

    ComponentLog& operator<<(const std::string& text);
    ComponentLog& operator<<(const char* text);
    ComponentLog& operator<<(int value);

    void SetQuiet(bool quiet) { quiet_ = quiet; }
    bool Quiet() const { return quiet_; }
    const std::string& Path() const { return path_; }

    // The log opened for appending, as every piece is written: never through
    // a symbolic link, only a regular file. Invalid when it cannot be, and
    // then, once per run, the reason is on standard error.
    fcfw::files::UniqueFd OpenForAppending();
    // Whether a piece could be appended now (nothing is written).
    bool CanAppend();
    // Puts what was appended so far on disk, before a step that may not come
    // back (the flash).
    void Sync();

private:
    void Append(const std::string& piece);
    void ReportUnwritable(const std::string& reason);

    std::string path_;
    bool quiet_ = false;
    bool unwritable_reported_ = false;
    bool detached_ = false;
};
