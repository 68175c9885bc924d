// fcfwctl history: the update history the programs keep, newest first, each
// run with its adapters and their versions.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ctl/command_outcome.h"
#include "history/history_entry.h"

namespace fcfw::ctl {

// {"entries": [...]}, as docs/fcfwctl-history.schema.json describes it.
Json HistoryJson(const std::vector<fcfw::history::HistoryEntry>& entries);

// The entries as text, one block per run.
std::string HistoryText(const std::vector<fcfw::history::HistoryEntry>& entries);

// The newest `limit` entries (all when none); 2 when the history cannot be
// read. No database yet is an empty history.
Outcome RunHistory(std::optional<int> limit);

}  // namespace fcfw::ctl
