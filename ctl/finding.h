// One thing "check" found wrong with a package.
#pragma once

#include <string>
#include <vector>

namespace fcfw::ctl {

enum class Severity { kError, kWarning };

struct Finding {
    std::string file;  // relative to the package folder
    int line = 0;      // 0: no line
    std::string message;
    Severity severity = Severity::kError;
};

using Findings = std::vector<Finding>;

inline Finding ErrorAt(const std::string& file, int line, const std::string& message) {
    return Finding{file, line, message, Severity::kError};
}

inline Finding WarningAt(const std::string& file, int line, const std::string& message) {
    return Finding{file, line, message, Severity::kWarning};
}

// True when no finding is an error.
bool PackageOk(const Findings& findings);

const char* SeverityText(Severity severity);

}  // namespace fcfw::ctl
