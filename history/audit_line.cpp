/*
 * Builds one key=value text per run and sends it to the system log. Quoted escapes the package
 * path, AuditText joins the fields in a fixed order, and WriteAuditLine first checks that the log
 * socket exists, then opens, writes and closes the log on each call.
 */
#include "history/audit_line.h"

#include <sys/stat.h>
#include <syslog.h>

#include "paths/host_paths.h"

namespace fcfw::history {

namespace {

// A text value in double quotes, quotes, backslashes and control bytes
// escaped, so that a package path cannot forge fields or lines.
std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            // A control byte becomes a hex escape: newline 0x0a gives c >> 4 = 0 and c & 15 = 10,
            // so it is written as \x0a.
            static const char kHex[] = "0123456789abcdef";
            quoted += "\\x";
            quoted += kHex[c >> 4];
            quoted += kHex[c & 15];
        } else {
            quoted += static_cast<char>(c);
        }
    }
    return quoted + "\"";
}

}  // namespace

std::string AuditText(const AuditFacts& facts) {
    return "program=" + facts.program + " mode=" + facts.mode + " package=" + Quoted(facts.package) +
           " result=" + facts.result + " exit_status=" + std::to_string(facts.exit_status) +
           " history_id=" + (facts.history_id ? std::to_string(*facts.history_id) : std::string("none"));
}

void WriteAuditLine(const AuditFacts& facts) {
    struct stat st;
    // Without a socket at that path, or with something there that is not a socket, the line is
    // dropped without any error.
    if (stat(paths::kSystemLogSocket, &st) != 0 || !S_ISSOCK(st.st_mode)) return;
    const std::string text = AuditText(facts);
    openlog("fcfw", LOG_PID, LOG_USER);
    // Only the exact result "failed" is logged as a warning; every other result, "flash-failed"
    // included, is logged as a notice.
    syslog(facts.result == "failed" ? LOG_WARNING : LOG_NOTICE, "%s", text.c_str());
    closelog();
}

}  // namespace fcfw::history
