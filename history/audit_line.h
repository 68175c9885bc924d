// The one line per run that goes to the system log (journald takes it on
// systemd hosts), so that who flashed what shows where administrators look.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace fcfw::history {

struct AuditFacts {
    std::string program;
    std::string mode;  // "install" or "discovery"
    std::string package;
    std::string result;  // "failed", "discovered", "flashed", "nothing-flashed" or "flash-failed"
    int exit_status = 0;
    std::optional<std::int64_t> history_id;  // none when the history was not kept
};

// program=fcfw mode=install package="/srv/pkg" result=flashed exit_status=1 history_id=7
std::string AuditText(const AuditFacts& facts);

// Sends the line with ident "fcfw" through syslog(3), only when the
// system log's socket exists: without one nothing is tried at all.
void WriteAuditLine(const AuditFacts& facts);

}  // namespace fcfw::history
