// The component's progress log: every piece of text is appended to
// /var/vbx/Component.log (opened and closed per piece) and echoed to the
// console unless the run is quiet.
#pragma once

#include <string>

class ComponentLog {
public:
    ComponentLog();  // runs "mkdir -p /var/vbx" and "touch /var/vbx/Component.log"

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
};
