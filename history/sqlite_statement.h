// RAII owners of the SQLite handles the history uses: a connection closed on
// every path, and a prepared statement finalized on every path. Errors are
// values; nothing here throws.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace fcfw::history {

struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

// The database's text for its last error.
std::string ErrorText(sqlite3* db);

class Statement {
public:
    // Prepares `sql`; when that fails, Valid() is false and every Step fails.
    Statement(sqlite3* db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Valid() const { return statement_ != nullptr; }

    // Binds by 1-based index; a failed bind makes the next Step fail.
    Statement& Text(int index, const std::string& value);
    Statement& Text(int index, const std::optional<std::string>& value);
    Statement& Int(int index, std::int64_t value);
    Statement& Int(int index, const std::optional<int>& value);

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step();
    // Runs a statement that returns no rows; false with `why` otherwise.
    bool Run(std::string& why);
    void Reset();

    std::string ColumnText(int column) const;
    std::optional<std::string> ColumnOptionalText(int column) const;
    std::int64_t ColumnInt(int column) const;
    std::optional<int> ColumnOptionalInt(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
    int bind_error_ = SQLITE_OK;
};

// Runs statements that return no rows, separated by semicolons.
bool Execute(sqlite3* db, const char* sql, std::string& why);

}  // namespace fcfw::history
