#pragma once
// A connection to one SQLite database: a file opened as it stands or made
// new, or a database in memory (empty, or from bytes that the platform
// read). Every connection is set up for files from outside: the schema is
// not trusted (no function it names runs with side effects), triggers and
// views do not run, the schema cannot be written to directly, and no
// value may exceed a megabyte.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "companion/sql_text.h"
#include "companion/statement.h"
#include "platform/status.h"

struct sqlite3;

namespace companion {

enum class Access {
  ReadOnly,
  ReadWrite,
  CreateNew,  // a file that does not exist yet, or is empty
};

class Database {
 public:
  Database() = default;
  ~Database();
  Database(Database&& other) noexcept;
  Database& operator=(Database&& other) noexcept;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  /// Opens the database file at `path`. CreateNew refuses a file that
  /// already holds anything.
  static platform::Status open(const std::string& path, Access access, Database& out);
  /// A new, empty database in memory.
  static platform::Status openInMemory(Database& out);
  /// A database in memory holding a copy of `bytes` (the bytes of a
  /// database file); ReadOnly keeps it from being changed, the others let
  /// it grow.
  static platform::Status fromBytes(std::span<const uint8_t> bytes, Access access, Database& out);
  /// The database as the bytes of a database file.
  platform::Status toBytes(std::vector<uint8_t>& out) const;

  bool isOpen() const { return db_ != nullptr; }

  /// Runs fixed SQL, one statement or several, that takes no values.
  platform::Status execute(SqlText sql);
  /// Prepares one statement, to be given its values by its bind calls.
  platform::Status prepare(SqlText sql, Statement& out);

 private:
  explicit Database(sqlite3* db) : db_(db) {}
  static platform::Status setUp(sqlite3* db);

  sqlite3* db_ = nullptr;
};

/// Everything done through the database between begin and commit is kept
/// whole or not at all: a transaction still open when it goes is rolled
/// back.
class Transaction {
 public:
  /// Begins at once, taking the right to write (BEGIN IMMEDIATE).
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  /// Whether it began.
  const platform::Status& began() const { return began_; }
  platform::Status commit();

 private:
  Database& db_;
  platform::Status began_;
  bool open_ = false;
};

}  // namespace companion
