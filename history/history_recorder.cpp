/*
 * Records one run in the history database and in the audit log. The constructor registers the
 * recorder in a single global pointer for Current, and the destructor clears that pointer only if
 * it still points here. Start opens the database and writes the started entry; Adapters,
 * EngineStarting and EngineEnded update it; Finish completes the entry, writes the audit line and
 * closes the database. entry_ holds what has been written, and every write goes through Keep, so
 * after the first failure the rest of the run is no longer recorded.
 */
#include "history/history_recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <ctime>
#include <utility>

#include "console/console_notice.h"
#include "files/sha256_file.h"
#include "files/unique_fd.h"
#include "history/audit_line.h"
#include "paths/host_paths.h"

using fcfw::files::Sha256OfDescriptor;
using fcfw::files::UniqueFd;

namespace fcfw::history {

namespace {

// Whichever recorder was constructed last is the one returned.
HistoryRecorder* current = nullptr;

std::string WorkingDirectory() {
    // A getcwd failure, for example a path longer than 4096 bytes, records "." instead; resize
    // cuts the buffer at the terminating NUL.
    std::string path(4096, '\0');
    if (getcwd(&path[0], path.size()) == nullptr) return ".";
    path.resize(path.find('\0'));
    return path;
}

// The digest of the reference file as the run found it, or none when it
// is not a readable regular file.
std::optional<std::string> ReferenceDigest() {
    // O_NONBLOCK keeps a FIFO from blocking the open; fstat and hashing both use the same
    // descriptor, so the file that is checked is the file that is hashed.
    const UniqueFd file(open(paths::kReferenceFile, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (!file.Valid() || fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    const std::string digest = Sha256OfDescriptor(file.Get());
    // An empty digest is treated as unreadable.
    if (digest.empty()) return std::nullopt;
    return digest;
}

bool PlainWord(const std::string& word) {
    if (word.empty()) return false;
    for (unsigned char c : word)
        if (!(std::isalnum(c) || std::string("/-_.,:=+@%").find(static_cast<char>(c)) != std::string::npos))
            return false;
    return true;
}

}  // namespace

std::string CommandLineText(int argc, char** argv) {
    std::string text;
    for (int i = 0; i < argc; ++i) {
        const std::string word = argv[i] != nullptr ? argv[i] : "";
        if (i > 0) text += ' ';
        if (PlainWord(word)) {
            text += word;
            continue;
        }
        text += '\'';
        // Each single quote ends the quoting, adds an escaped quote and starts quoting again: it's
        // becomes 'it'\''s', and an empty word becomes ''.
        for (char c : word) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
        text += '\'';
    }
    return text;
}

std::string UtcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    char text[32] = "";
    // Seconds resolution with a Z suffix; if gmtime_r fails the time is recorded as an empty text.
    if (gmtime_r(&now, &utc) != nullptr) std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

HistoryRecorder::HistoryRecorder(std::string program, std::string version, int argc, char** argv) {
    entry_.program = std::move(program);
    entry_.version = std::move(version);
    entry_.command_line = CommandLineText(argc, argv);
    current = this;
}

HistoryRecorder::~HistoryRecorder() {
    if (current == this) current = nullptr;
}

HistoryRecorder* HistoryRecorder::Current() { return current; }

// Runs one write of the history; the first one that fails is said and ends
// the history of this run.
template <class Step>
void HistoryRecorder::Keep(Step step) {
    // With no database the history has already been dropped, and the step is skipped without a
    // message.
    if (!database_) return;
    std::string why;
    if (step(*database_, why)) return;
    // Dropping the database makes every later step a no-op, so the notice appears only once per
    // run.
    database_.reset();
    fcfw::console::Say(fcfw::console::kHistoryNotKept, {std::string(paths::kHistoryDatabase) + ": " + why});
}

void HistoryRecorder::Start(bool discovery) {
    discovery_ = discovery;
    entry_.package = WorkingDirectory();
    entry_.reference_sha256 = ReferenceDigest();
    entry_.started = UtcNow();
    std::string why;
    // The reason from OpenForWriting already starts with the path, so it is shown as it is.
    database_ = HistoryDatabase::OpenForWriting(paths::kHistoryDirectory, paths::kHistoryDatabase, why);
    if (!database_) {
        fcfw::console::Say(fcfw::console::kHistoryNotKept, {why});
        return;
    }
    Keep([this](HistoryDatabase& db, std::string& why) { return db.Begin(entry_, why); });
}

void HistoryRecorder::Adapters(const std::vector<HistoryAdapter>& adapters) {
    entry_.adapters = adapters;
    // Ids are used only while the database is open; if Begin failed, the database was dropped, so
    // entry_.id is never used here while still 0.
    Keep([this](HistoryDatabase& db, std::string& why) { return db.SaveAdapters(entry_.id, entry_.adapters, why); });
}

void HistoryRecorder::EngineStarting(const std::string& command) {
    entry_.engine = HistoryEngine{command, std::nullopt, std::nullopt};
    Keep([this](HistoryDatabase& db, std::string& why) { return db.SaveEngine(entry_.id, *entry_.engine, why); });
}

void HistoryRecorder::EngineEnded(int wait_status) {
    // Without an EngineStarting call nothing is saved. A status of -1 leaves both the exit code
    // and the signal unset, but the entry is still saved.
    if (!entry_.engine) return;
    if (wait_status != -1 && WIFEXITED(wait_status)) entry_.engine->exit_code = WEXITSTATUS(wait_status);
    if (wait_status != -1 && WIFSIGNALED(wait_status)) entry_.engine->signal = WTERMSIG(wait_status);
    Keep([this](HistoryDatabase& db, std::string& why) { return db.SaveEngine(entry_.id, *entry_.engine, why); });
}

void HistoryRecorder::Finish(int exit_status, const std::string& result) {
    entry_.ended = UtcNow();
    entry_.exit_status = exit_status;
    // The audit line gets a history id only if the database was open before Finish and Finish's
    // own write succeeded; if Begin failed, for example, the line shows history_id=none.
    const bool kept_before = database_.has_value();
    Keep([this, exit_status](HistoryDatabase& db, std::string& why) {
        return db.Finish(entry_.id, *entry_.ended, exit_status, why);
    });
    AuditFacts facts;
    facts.program = entry_.program;
    facts.mode = discovery_ ? "discovery" : "install";
    facts.package = entry_.package;
    facts.result = result;
    facts.exit_status = exit_status;
    if (kept_before && database_) facts.history_id = entry_.id;
    WriteAuditLine(facts);
    // The connection is closed at the end of every run, so any call after Finish is skipped by
    // Keep.
    database_.reset();
}

}  // namespace fcfw::history
