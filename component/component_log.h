// The component's progress log: every piece of text is appended to the log
// file (opened and closed per piece) and echoed to the console unless the run
// is quiet.
#pragma once

#include <string>

class ComponentLog {
public:
    ComponentLog();  // makes the log directory and file with "mkdir -p" and "touch"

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

private:
    void Append(const std::string& piece);
    void ReportUnwritable(int error);

    std::string path_;
    bool quiet_ = false;
    bool unwritable_reported_ = false;
    bool detached_ = false;
};
