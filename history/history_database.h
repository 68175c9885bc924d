// The update history's SQLite database: one row per run, its adapters and
// their items. Write-ahead logging and a busy timeout let concurrent runs
// each add their entry; an entry is written when a run starts and completed
// when it ends, so a run that never ended stays unfinished.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "history/history_entry.h"
#include "history/sqlite_statement.h"

namespace fcfw::history {

class HistoryDatabase {
public:
    // Opens `path` in `folder` for writing, making the folder (0700) and the
    // file (0600) when missing; neither is ever followed when it is a
    // symbolic link. Nothing and `why` when it cannot be used.
    static std::optional<HistoryDatabase> OpenForWriting(const std::string& folder, const std::string& path,
                                                         std::string& why);
    // Opens `path` read-only. Nothing with an empty `why` when there is no
    // database yet; nothing with `why` when there is one that cannot be read.
    static std::optional<HistoryDatabase> OpenForReading(const std::string& path, std::string& why);

    // Adds the entry as started (no end, no exit status) and sets its id.
    bool Begin(HistoryEntry& entry, std::string& why);
    // Replaces the entry's adapters and their items.
    bool SaveAdapters(std::int64_t id, const std::vector<HistoryAdapter>& adapters, std::string& why);
    bool SaveEngine(std::int64_t id, const HistoryEngine& engine, std::string& why);
    bool Finish(std::int64_t id, const std::string& ended, int exit_status, std::string& why);

    // The newest `limit` entries (all when none), newest first.
    bool List(std::optional<int> limit, std::vector<HistoryEntry>& entries, std::string& why);

private:
    explicit HistoryDatabase(Connection db) : db_(std::move(db)) {}
    bool Prepare(std::string& why);
    bool ReadAdapters(HistoryEntry& entry, std::string& why);

    Connection db_;
};

}  // namespace fcfw::history
