/*
 * Keeps the update history in SQLite. OpenForWriting makes the folder and file without following
 * links, takes an flock on the folder so only one run sets the database up at a time, opens a
 * connection with a busy timeout, and has Prepare switch to write-ahead logging and lay out schema
 * version 1. Begin inserts a run's row; SaveAdapters replaces its adapter and item rows in one
 * write transaction; SaveEngine and Finish update the run row. List reads runs newest first inside
 * one read transaction, and ReadAdapters attaches each run's adapters and items by their stored
 * positions.
 */
#include "history/history_database.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "files/unique_fd.h"

using fcfw::files::UniqueFd;

namespace fcfw::history {

namespace {

// Long enough for nine other runs to write their entries first, short
// enough that a database somebody keeps locked does not hold up a flash.
constexpr int kBusyMilliseconds = 10000;
constexpr int kSchemaVersion = 1;

// Adapters and items are keyed by run id plus their positions; port WWNs are stored as one
// comma-joined text (see Joined and Split), and the three PCI columns may be null.
const char kSchema[] =
    "CREATE TABLE IF NOT EXISTS runs ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, program TEXT NOT NULL, version TEXT NOT NULL,"
    " command_line TEXT NOT NULL, package TEXT NOT NULL, reference_sha256 TEXT, started TEXT NOT NULL,"
    " ended TEXT, exit_status INTEGER, engine_command TEXT, engine_exit_code INTEGER, engine_signal INTEGER);"
    "CREATE TABLE IF NOT EXISTS adapters ("
    " run_id INTEGER NOT NULL REFERENCES runs(id), position INTEGER NOT NULL, name TEXT NOT NULL,"
    " serial_number TEXT NOT NULL, node_wwn TEXT NOT NULL, port_wwns TEXT NOT NULL, pci_domain INTEGER,"
    " pci_bus INTEGER, pci_function INTEGER, device_id TEXT NOT NULL, model TEXT NOT NULL,"
    " PRIMARY KEY (run_id, position));"
    "CREATE TABLE IF NOT EXISTS items ("
    " run_id INTEGER NOT NULL REFERENCES runs(id), adapter_position INTEGER NOT NULL, position INTEGER NOT NULL,"
    " type TEXT NOT NULL, active_version TEXT NOT NULL, version TEXT NOT NULL, action TEXT NOT NULL,"
    " PRIMARY KEY (run_id, adapter_position, position));";

std::string ErrnoWhy(const std::string& path, int error) {
    // With O_NOFOLLOW, opening a symbolic link fails with ELOOP, so that error is reported as a
    // link rather than as strerror's text.
    if (error == ELOOP) return path + ": is a symbolic link";
    return path + ": " + std::strerror(error);
}

// Makes the file as root alone may read it, never through a link, so that
// SQLite (which gives its journal files the database's mode) finds it. The
// folder's descriptor, or an invalid one with `why`.
UniqueFd MakeFile(const std::string& folder, const std::string& path, std::string& why) {
    // An existing folder is accepted as it stands; its mode is not changed here.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return why = ErrnoWhy(folder, errno), UniqueFd();
    UniqueFd dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // ENOTDIR is reported as ELOOP here, so this failure reads as "is a symbolic link".
    if (!dir.Valid()) return why = ErrnoWhy(folder, errno == ENOTDIR ? ELOOP : errno), UniqueFd();
    // The file is opened relative to the folder's descriptor, so only the part after the last
    // slash is used: "/a/b/h.db" gives "h.db", and a path with no slash is used whole (npos + 1 is
    // 0).
    const std::string name = path.substr(path.rfind('/') + 1);
    // O_NONBLOCK keeps the open from hanging on a FIFO before the S_ISREG check rejects it; the
    // 0600 mode only applies when the file is created. The file's descriptor is used only for the
    // check, and the folder's descriptor is what is returned.
    const UniqueFd file(openat(dir.Get(), name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (!file.Valid()) return why = ErrnoWhy(path, errno), UniqueFd();
    struct stat st;
    if (fstat(file.Get(), &st) != 0) return why = ErrnoWhy(path, errno), UniqueFd();
    if (!S_ISREG(st.st_mode)) return why = path + ": is not a regular file", UniqueFd();
    return dir;
}

// Runs that find the database new at once would each switch it to
// write-ahead logging and lay out its tables; SQLite answers "database is
// locked" to some of them without waiting for its busy timeout. Each run
// therefore prepares the database in its turn, under an flock of the folder
// (SQLite's own locks are on other files and never see it), for at most the
// busy timeout.
bool TakeTurn(int folder, const std::string& path, std::string& why) {
    // Polls every 10 ms and counts the sleeps rather than wall time, so it gives up after 1000
    // failed tries. The lock belongs to the folder descriptor, so the turn lasts as long as
    // OpenForWriting holds it.
    for (int waited = 0; flock(folder, LOCK_EX | LOCK_NB) != 0; waited += 10) {
        // An interrupted flock is retried and counted like a busy one; any other error ends the
        // wait.
        if (errno != EWOULDBLOCK && errno != EINTR) return why = ErrnoWhy(path, errno), false;
        if (waited >= kBusyMilliseconds) return why = path + ": database is locked", false;
        usleep(10 * 1000);
    }
    return true;
}

Connection OpenConnection(const std::string& path, int flags, std::string& why) {
    sqlite3* raw = nullptr;
    // SQLite hands back a handle even when the open fails, and that handle carries the message
    // ErrorText reads, so raw is wrapped before rc is checked.
    const int rc = sqlite3_open_v2(path.c_str(), &raw, flags | SQLITE_OPEN_NOFOLLOW, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK) {
        why = path + ": " + ErrorText(raw);
        return nullptr;
    }
    // From here on, statements that meet a lock retry for up to ten seconds instead of failing at
    // once.
    sqlite3_busy_timeout(db.get(), kBusyMilliseconds);
    return db;
}

// Runs `body` in a transaction that takes the write lock at once (in WAL
// mode a reader turning writer would not wait for the busy timeout).
template <class Body>
bool Write(sqlite3* db, std::string& why, Body body) {
    // If the body or COMMIT fails, the rollback's own error goes to `ignored`, so `why` keeps the
    // first failure.
    if (!Execute(db, "BEGIN IMMEDIATE", why)) return false;
    if (body() && Execute(db, "COMMIT", why)) return true;
    std::string ignored;
    Execute(db, "ROLLBACK", ignored);
    return false;
}

// The one value a pragma (or a query of one value) answers, its statement
// done with before anything else runs.
std::optional<std::string> PragmaValue(sqlite3* db, const char* pragma, std::string& why) {
    Statement statement(db, pragma);
    if (statement.Step() != SQLITE_ROW) return why = ErrorText(db), std::nullopt;
    return statement.ColumnText(0);
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    // {"a", "b"} gives "a,b"; an empty list gives "".
    for (const std::string& part : parts) text += (text.empty() ? "" : ",") + part;
    return text;
}

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    // The loop goes one past the last comma, so "a,b" gives "a" and "b", "a," gives "a" and "",
    // and an empty text gives no parts at all.
    for (std::size_t at = 0; !text.empty() && at <= text.size();) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        parts.push_back(text.substr(at, comma - at));
        at = comma + 1;
    }
    return parts;
}

}  // namespace

std::optional<HistoryDatabase> HistoryDatabase::OpenForWriting(const std::string& folder, const std::string& path,
                                                               std::string& why) {
    // The folder's descriptor is both the check that the file exists and the lock, and it stays
    // held until this function returns, so Prepare runs under it.
    const UniqueFd turn = MakeFile(folder, path, why);
    if (!turn.Valid() || !TakeTurn(turn.Get(), path, why)) return std::nullopt;
    Connection db = OpenConnection(path, SQLITE_OPEN_READWRITE, why);
    if (!db) return std::nullopt;
    HistoryDatabase database(std::move(db));
    if (!database.Prepare(why)) {
        // Prepare's reasons carry no path, so the path is added here.
        why = path + ": " + why;
        return std::nullopt;
    }
    return database;
}

std::optional<HistoryDatabase> HistoryDatabase::OpenForReading(const std::string& path, std::string& why) {
    struct stat st;
    // lstat is used so that a missing database gives an empty `why` (no history yet). A symbolic
    // link passes lstat, but SQLITE_OPEN_NOFOLLOW then refuses it.
    if (lstat(path.c_str(), &st) != 0) {
        why = errno == ENOENT ? std::string() : ErrnoWhy(path, errno);
        return std::nullopt;
    }
    // Read-only connections skip Prepare, so List has to check on its own whether the tables
    // exist.
    Connection db = OpenConnection(path, SQLITE_OPEN_READONLY, why);
    if (!db) return std::nullopt;
    return HistoryDatabase(std::move(db));
}

bool HistoryDatabase::Prepare(std::string& why) {
    // Setting journal_mode returns the mode that is now in effect; anything other than "wal" means
    // the switch did not happen.
    const std::optional<std::string> mode = PragmaValue(db_.get(), "PRAGMA journal_mode=WAL", why);
    if (!mode) return false;
    if (*mode != "wal") return why = "cannot use write-ahead logging", false;
    // Each entry on disk when its statement ends: a run cut off by a power
    // loss still shows as started.
    if (!Execute(db_.get(), "PRAGMA synchronous=FULL", why)) return false;
    const std::optional<std::string> version = PragmaValue(db_.get(), "PRAGMA user_version", why);
    if (!version) return false;
    // A new file reads user_version 0, so the schema and version 1 are written together in one
    // transaction; a later run that reads 1 returns at once, and above 1 the database is refused.
    if (std::atoi(version->c_str()) > kSchemaVersion) return why = "written by a newer fcfw", false;
    if (std::atoi(version->c_str()) == kSchemaVersion) return true;
    return Write(db_.get(), why, [this, &why] {
        return Execute(db_.get(), kSchema, why) && Execute(db_.get(), "PRAGMA user_version=1", why);
    });
}

bool HistoryDatabase::Begin(HistoryEntry& entry, std::string& why) {
    Statement insert(db_.get(),
                     "INSERT INTO runs (program, version, command_line, package, reference_sha256, started)"
                     " VALUES (?, ?, ?, ?, ?, ?)");
    insert.Text(1, entry.program).Text(2, entry.version).Text(3, entry.command_line).Text(4, entry.package);
    insert.Text(5, entry.reference_sha256).Text(6, entry.started);
    if (!insert.Run(why)) return false;
    // The last inserted rowid is tracked per connection, so inserts made at the same time by other
    // runs do not change it.
    entry.id = static_cast<std::int64_t>(sqlite3_last_insert_rowid(db_.get()));
    return true;
}

bool HistoryDatabase::SaveAdapters(std::int64_t id, const std::vector<HistoryAdapter>& adapters, std::string& why) {
    // Deleting and reinserting inside one transaction means readers see either the old rows or the
    // complete new set. Positions are vector indexes: a for the adapter, i for an item within its
    // adapter.
    return Write(db_.get(), why, [&] {
        Statement drop_items(db_.get(), "DELETE FROM items WHERE run_id = ?");
        Statement drop_adapters(db_.get(), "DELETE FROM adapters WHERE run_id = ?");
        if (!drop_items.Int(1, id).Run(why) || !drop_adapters.Int(1, id).Run(why)) return false;
        Statement adapter(db_.get(),
                          "INSERT INTO adapters (run_id, position, name, serial_number, node_wwn, port_wwns,"
                          " pci_domain, pci_bus, pci_function, device_id, model) VALUES (?,?,?,?,?,?,?,?,?,?,?)");
        Statement item(db_.get(),
                       "INSERT INTO items (run_id, adapter_position, position, type, active_version, version, action)"
                       " VALUES (?,?,?,?,?,?,?)");
        for (std::size_t a = 0; a < adapters.size(); ++a) {
            const HistoryAdapter& row = adapters[a];
            const auto& pci = row.pci_location;
            // Each row reuses the same statement, reset before its bindings are replaced.
            adapter.Reset();
            adapter.Int(1, id).Int(2, static_cast<std::int64_t>(a)).Text(3, row.name).Text(4, row.serial_number);
            adapter.Text(5, row.node_wwn).Text(6, Joined(row.port_wwns));
            // Without a location all three PCI columns get no value; ReadAdapters only looks at
            // the domain to decide whether a location is present.
            adapter.Int(7, pci ? std::optional<int>(static_cast<int>(pci->domain)) : std::nullopt);
            adapter.Int(8, pci ? std::optional<int>(static_cast<int>(pci->bus)) : std::nullopt);
            adapter.Int(9, pci ? std::optional<int>(static_cast<int>(pci->function)) : std::nullopt);
            adapter.Text(10, row.device_id).Text(11, row.model);
            if (!adapter.Run(why)) return false;
            for (std::size_t i = 0; i < row.items.size(); ++i) {
                const HistoryItem& it = row.items[i];
                item.Reset();
                item.Int(1, id).Int(2, static_cast<std::int64_t>(a)).Int(3, static_cast<std::int64_t>(i));
                item.Text(4, it.type).Text(5, it.active_version).Text(6, it.version).Text(7, it.action);
                if (!item.Run(why)) return false;
            }
        }
        return true;
    });
}

bool HistoryDatabase::SaveEngine(std::int64_t id, const HistoryEngine& engine, std::string& why) {
    Statement update(db_.get(),
                     "UPDATE runs SET engine_command = ?, engine_exit_code = ?, engine_signal = ? WHERE id = ?");
    // The exit code and signal are bound as the entry holds them, so both are unset while the
    // engine is still running.
    update.Text(1, engine.command).Int(2, engine.exit_code).Int(3, engine.signal).Int(4, id);
    return update.Run(why);
}

bool HistoryDatabase::Finish(std::int64_t id, const std::string& ended, int exit_status, std::string& why) {
    // A single statement with no explicit transaction; it relies on autocommit and the busy
    // timeout.
    Statement update(db_.get(), "UPDATE runs SET ended = ?, exit_status = ? WHERE id = ?");
    update.Text(1, ended).Int(2, static_cast<std::int64_t>(exit_status)).Int(3, id);
    if (!update.Run(why)) return false;
    // Somebody removed the started entry meanwhile.
    if (sqlite3_changes(db_.get()) == 1) return true;
    why = "the run's entry is gone";
    return false;
}

bool HistoryDatabase::List(std::optional<int> limit, std::vector<HistoryEntry>& entries, std::string& why) {
    // A database whose first run could not lay out its tables holds no
    // entries.
    std::string ignored;
    const std::optional<std::string> tables =
        PragmaValue(db_.get(), "SELECT count(*) FROM sqlite_master WHERE name = 'runs'", ignored);
    // If the count itself fails, the read carries on, and any real error shows up in the queries
    // below.
    if (tables && *tables == "0") return true;
    // One read transaction: a consistent picture while other runs write.
    if (!Execute(db_.get(), "BEGIN", why)) return false;
    Statement runs(db_.get(),
                   "SELECT id, program, version, command_line, package, reference_sha256, started, ended,"
                   " exit_status, engine_command, engine_exit_code, engine_signal FROM runs ORDER BY id DESC LIMIT ?");
    // In SQLite, LIMIT -1 means no limit, which is how "all entries" is expressed.
    runs.Int(1, static_cast<std::int64_t>(limit ? *limit : -1));
    int rc;
    bool ok = true;
    // After the first ReadAdapters failure, the entry that failed is still added and the loop
    // stops.
    while (ok && (rc = runs.Step()) == SQLITE_ROW) {
        HistoryEntry e;
        e.id = runs.ColumnInt(0);
        e.program = runs.ColumnText(1);
        e.version = runs.ColumnText(2);
        e.command_line = runs.ColumnText(3);
        e.package = runs.ColumnText(4);
        e.reference_sha256 = runs.ColumnOptionalText(5);
        e.started = runs.ColumnText(6);
        e.ended = runs.ColumnOptionalText(7);
        e.exit_status = runs.ColumnOptionalInt(8);
        if (const std::optional<std::string> command = runs.ColumnOptionalText(9))
            e.engine = HistoryEngine{*command, runs.ColumnOptionalInt(10), runs.ColumnOptionalInt(11)};
        ok = ReadAdapters(e, why);
        entries.push_back(std::move(e));
    }
    // If ok is already false, rc still holds SQLITE_ROW, so this check only reports errors from
    // stepping.
    if (ok && rc != SQLITE_DONE) ok = (why = ErrorText(db_.get()), false);
    // The read transaction is ended even when something failed; an error from this COMMIT is
    // ignored.
    Execute(db_.get(), "COMMIT", ignored);
    return ok;
}

bool HistoryDatabase::ReadAdapters(HistoryEntry& entry, std::string& why) {
    Statement adapters(db_.get(),
                       "SELECT name, serial_number, node_wwn, port_wwns, pci_domain, pci_bus, pci_function,"
                       " device_id, model FROM adapters WHERE run_id = ? ORDER BY position");
    adapters.Int(1, entry.id);
    int rc;
    // Adapters come back ordered by position, so vector indexes match positions when those
    // positions run from 0 without gaps, as SaveAdapters writes them.
    while ((rc = adapters.Step()) == SQLITE_ROW) {
        HistoryAdapter a;
        a.name = adapters.ColumnText(0);
        a.serial_number = adapters.ColumnText(1);
        a.node_wwn = adapters.ColumnText(2);
        a.port_wwns = Split(adapters.ColumnText(3));
        const std::optional<int> domain = adapters.ColumnOptionalInt(4);
        // A location is built only when the domain is non-null; a null bus or function becomes 0.
        if (domain)
            a.pci_location = HistoryPciLocation{static_cast<unsigned>(*domain),
                                                static_cast<unsigned>(adapters.ColumnOptionalInt(5).value_or(0)),
                                                static_cast<unsigned>(adapters.ColumnOptionalInt(6).value_or(0))};
        a.device_id = adapters.ColumnText(7);
        a.model = adapters.ColumnText(8);
        entry.adapters.push_back(std::move(a));
    }
    if (rc != SQLITE_DONE) return why = ErrorText(db_.get()), false;
    Statement items(db_.get(),
                    "SELECT adapter_position, type, active_version, version, action FROM items WHERE run_id = ?"
                    " ORDER BY adapter_position, position");
    items.Int(1, entry.id);
    while ((rc = items.Step()) == SQLITE_ROW) {
        const std::int64_t at = items.ColumnInt(0);
        // Items whose adapter position has no adapter loaded are skipped rather than treated as
        // errors.
        if (at < 0 || static_cast<std::size_t>(at) >= entry.adapters.size()) continue;
        entry.adapters[static_cast<std::size_t>(at)].items.push_back(
            HistoryItem{items.ColumnText(1), items.ColumnText(2), items.ColumnText(3), items.ColumnText(4)});
    }
    if (rc != SQLITE_DONE) return why = ErrorText(db_.get()), false;
    return true;
}

}  // namespace fcfw::history
