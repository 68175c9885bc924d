/*
 * Wraps SQLite's prepare, bind, step and column calls so that every failure becomes a return
 * value. A statement that failed to prepare stays null, and each later bind or step on it is
 * skipped or fails. The first failed bind is kept and returned by the next Step in place of
 * running the statement. Reset clears both the step state and that kept error, so one statement
 * can be bound and run again for each row, and Execute runs SQL text that needs no bindings.
 */
#include "history/sqlite_statement.h"

namespace fcfw::history {

// Without a connection, or when SQLite gives no message, the text falls back to "out of memory".
std::string ErrorText(sqlite3* db) {
    const char* text = db != nullptr ? sqlite3_errmsg(db) : nullptr;
    return text != nullptr ? text : "out of memory";
}

Statement::Statement(sqlite3* db, const char* sql) : db_(db) {
    // Length -1 makes SQLite read sql up to its NUL. On failure the handle is finalized
    // (finalizing a null handle does nothing) and set to null, which Valid(), every bind and Step
    // check.
    if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement_);
        statement_ = nullptr;
    }
}

Statement::~Statement() { sqlite3_finalize(statement_); }

Statement& Statement::Text(int index, const std::string& value) {
    // Only the first bind error is kept: once one fails, later binds are skipped, so Step reports
    // the first failure. SQLITE_TRANSIENT makes SQLite copy the bytes, so value may go away after
    // this call.
    if (statement_ != nullptr && bind_error_ == SQLITE_OK)
        bind_error_ =
            sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::Text(int index, const std::optional<std::string>& value) {
    if (value) return Text(index, *value);
    // An empty optional binds SQL NULL, under the same first-error rule.
    if (statement_ != nullptr && bind_error_ == SQLITE_OK) bind_error_ = sqlite3_bind_null(statement_, index);
    return *this;
}

Statement& Statement::Int(int index, std::int64_t value) {
    if (statement_ != nullptr && bind_error_ == SQLITE_OK)
        bind_error_ = sqlite3_bind_int64(statement_, index, static_cast<sqlite3_int64>(value));
    return *this;
}

Statement& Statement::Int(int index, const std::optional<int>& value) {
    if (value) return Int(index, static_cast<std::int64_t>(*value));
    if (statement_ != nullptr && bind_error_ == SQLITE_OK) bind_error_ = sqlite3_bind_null(statement_, index);
    return *this;
}

int Statement::Step() {
    if (statement_ == nullptr) return SQLITE_ERROR;
    // A kept bind error is returned without stepping the statement.
    if (bind_error_ != SQLITE_OK) return bind_error_;
    return sqlite3_step(statement_);
}

bool Statement::Run(std::string& why) {
    const int rc = Step();
    // SQLITE_ROW counts as success too. On any other code, why takes the connection's last error
    // text.
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    why = ErrorText(db_);
    return false;
}

void Statement::Reset() {
    if (statement_ == nullptr) return;
    sqlite3_reset(statement_);
    // Clearing bindings sets every parameter back to NULL, and bind_error_ is cleared so the next
    // round of binds is not skipped.
    sqlite3_clear_bindings(statement_);
    bind_error_ = SQLITE_OK;
}

std::string Statement::ColumnText(int column) const {
    const unsigned char* text = sqlite3_column_text(statement_, column);
    // A NULL column reads as an empty string; ColumnOptionalText tells the two apart. The length
    // comes from column_bytes, so embedded NULs are kept.
    if (text == nullptr) return std::string();
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
}

std::optional<std::string> Statement::ColumnOptionalText(int column) const {
    if (sqlite3_column_type(statement_, column) == SQLITE_NULL) return std::nullopt;
    return ColumnText(column);
}

std::int64_t Statement::ColumnInt(int column) const {
    return static_cast<std::int64_t>(sqlite3_column_int64(statement_, column));
}

std::optional<int> Statement::ColumnOptionalInt(int column) const {
    if (sqlite3_column_type(statement_, column) == SQLITE_NULL) return std::nullopt;
    return sqlite3_column_int(statement_, column);
}

bool Execute(sqlite3* db, const char* sql, std::string& why) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
    // sqlite3_exec's own message is preferred; SQLite allocates it, and sqlite3_free, which also
    // accepts null, releases it here.
    why = error != nullptr ? error : ErrorText(db);
    sqlite3_free(error);
    return false;
}

}  // namespace fcfw::history
