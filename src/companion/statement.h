#pragma once
// One prepared SQL statement: values bound by place (from 1), rows stepped
// through, columns read by place (from 0). A failed bind is kept and
// reported by the next step or run.

#include <cstdint>
#include <string_view>

#include "platform/status.h"

struct sqlite3;
struct sqlite3_stmt;

namespace companion {

/// What a column of the current row holds.
enum class ColumnType { Integer, Real, Text, Blob, Null };

class Statement {
 public:
  Statement() = default;
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Values, by the place of their ? from 1. The statement keeps a copy.
  void bindInteger(int place, int64_t value);
  void bindText(int place, std::string_view text);
  void bindNull(int place);

  /// Runs on to the next row: true when one is ready to read; false at the
  /// end or on a failure, which status() then gives.
  bool step();
  /// Runs a statement that gives no rows (or whose rows are not wanted) to
  /// its end, and makes it ready to run again with new values.
  platform::Status run();
  /// Makes the statement ready to run again; bound values are cleared.
  void reset();
  /// The first failure since the last reset; ok when there was none.
  const platform::Status& status() const { return status_; }

  // The current row's columns, by place from 0.
  ColumnType type(int column) const;
  int64_t integer(int column) const;
  /// A text column's bytes; valid until the next step or reset.
  std::string_view text(int column) const;

 private:
  friend class Database;
  Statement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
  void keepFailure(int rc);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* statement_ = nullptr;
  platform::Status status_;
};

}  // namespace companion
