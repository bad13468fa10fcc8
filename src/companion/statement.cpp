/*
 * Wraps a prepared SQLite statement, which the object owns and finalizes. Binds and steps pass
 * their result codes to keepFailure, which holds on to the first failure; from then on step()
 * refuses to run until reset() clears it. The usual order is to bind, step, read the columns of
 * the row, then reset before binding again.
 */
#include "companion/statement.h"

#include <sqlite3.h>

#include <utility>

#include "companion/sqlite_status.h"

namespace companion {

// sqlite3_finalize does nothing with null, so default-made and moved-from statements need no
// check.
Statement::~Statement() { sqlite3_finalize(statement_); }

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_),
      statement_(std::exchange(other.statement_, nullptr)),
      status_(std::move(other.status_)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(statement_);
    db_ = other.db_;
    statement_ = std::exchange(other.statement_, nullptr);
    status_ = std::move(other.status_);
  }
  return *this;
}

void Statement::keepFailure(int rc) {
  // A good code maps to an ok Status, so a successful bind changes nothing here.
  if (status_.ok()) status_ = sqliteStatus(db_, rc);
}

void Statement::bindInteger(int place, int64_t value) {
  keepFailure(sqlite3_bind_int64(statement_, place, value));
}

void Statement::bindText(int place, std::string_view text) {
  keepFailure(sqlite3_bind_text64(statement_, place, text.data(), text.size(), SQLITE_TRANSIENT,
                                  SQLITE_UTF8));
}

void Statement::bindNull(int place) { keepFailure(sqlite3_bind_null(statement_, place)); }

bool Statement::step() {
  if (!status_.ok()) return false;
  const int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) keepFailure(rc);
  return false;
}

platform::Status Statement::run() {
  while (step()) {
  }
  // The copy must come before reset(), which wipes status_.
  platform::Status result = status_;
  reset();
  return result;
}

void Statement::reset() {
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
  status_ = platform::Status();
}

ColumnType Statement::type(int column) const {
  switch (sqlite3_column_type(statement_, column)) {
    case SQLITE_INTEGER:
      return ColumnType::Integer;
    case SQLITE_FLOAT:
      return ColumnType::Real;
    case SQLITE_TEXT:
      return ColumnType::Text;
    case SQLITE_BLOB:
      return ColumnType::Blob;
    default:
      return ColumnType::Null;
  }
}

int64_t Statement::integer(int column) const { return sqlite3_column_int64(statement_, column); }

std::string_view Statement::text(int column) const {
  // The text must be fetched before its length: sqlite3_column_text may convert the value to
  // UTF-8, which changes the byte count.
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  if (!bytes) return {};
  return std::string_view(bytes, static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
}

}  // namespace companion
