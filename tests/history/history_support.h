// Support for the update history tests: the mixed host with one line
// changed, and the history a host's runs left, read with the component's
// own database code from the host folder.
#pragma once

#include <string>
#include <vector>

#include "history/history_entry.h"
#include "tests/support/programs.h"

namespace fcfw::test {

using history::HistoryEntry;

// sim/hosts/mixed.host with the line `from` replaced by `to` (both without
// the line end); an empty `from` changes nothing.
std::string MixedHost(const std::string& from = "", const std::string& to = "");

// The host's history database, as it lies in the host folder.
std::string HistoryDatabaseOf(const sim::SimHost& host);

// Every entry, newest first; a failed read fails the test.
std::vector<HistoryEntry> HistoryOf(const sim::SimHost& host);

// The lines of `text` that hold `part`.
std::vector<std::string> LinesWith(const std::string& text, const std::string& part);

}  // namespace fcfw::test
