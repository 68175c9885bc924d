// Keeps the update history of one run: the run flow tells it when the run
// starts, what discovery found and decided, when the flash engine starts and
// ends, and how the run ended. It never changes the run: when the database
// cannot be opened or written, standard error says so once and the run goes
// on as it would without a history. At the end it writes the audit line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "history/history_database.h"
#include "history/history_entry.h"

namespace fcfw::history {

class HistoryRecorder {
public:
    // The recorder of this process's run (Current()) while it lives.
    HistoryRecorder(std::string program, std::string version, int argc, char** argv);
    ~HistoryRecorder();
    HistoryRecorder(const HistoryRecorder&) = delete;
    HistoryRecorder& operator=(const HistoryRecorder&) = delete;

    // The recorder in place, or null (tools and tests keep no history).
    static HistoryRecorder* Current();

    void Start(bool discovery);
    void Adapters(const std::vector<HistoryAdapter>& adapters);
    void EngineStarting(const std::string& command);
    // `wait_status` as waitpid gives it; -1 when the engine never started.
    void EngineEnded(int wait_status);
    // `result` is the run's outcome in a word, for the audit line.
    void Finish(int exit_status, const std::string& result);

private:
    template <class Step>
    void Keep(Step step);

    HistoryEntry entry_;
    bool discovery_ = false;
    std::optional<HistoryDatabase> database_;
};

// The words of a command line as one text, each word that a shell would
// split or expand in single quotes.
std::string CommandLineText(int argc, char** argv);

// The time now, UTC, ISO 8601 ("2026-12-13T15:30:49Z").
std::string UtcNow();

}  // namespace fcfw::history
