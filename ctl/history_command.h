// fcfwctl history: the update history the programs keep, newest first, each
// run with its adapters and their versions.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "component/history/history_entry.h"
#include "ctl/command_outcome.h"

namespace fcfw::ctl {

// {"entries": [...]}, as docs/fcfwctl-history.schema.json describes it.
Json HistoryJson(const std::vector<fcfw::component::history::HistoryEntry>& entries);

// The entries as text, one block per run.
std::string HistoryText(const std::vector<fcfw::component::history::HistoryEntry>& entries);

// The newest `limit` entries (all when none); 2 when the history cannot be
// read. No database yet is an empty history.
Outcome RunHistory(std::optional<int> limit);

}  // namespace fcfw::ctl
