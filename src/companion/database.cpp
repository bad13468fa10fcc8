/*
 * Owns SQLite connections and turns SQLite's result codes into Status. Files, empty databases and
 * byte copies all pass through setUp before they are handed out, and the caller's Database is
 * replaced only once everything has succeeded. A statement has to be gone before its connection is
 * closed, because sqlite3_close refuses while one is unfinalized. A Transaction keeps a reference
 * to its Database, which must therefore outlive it.
 */
#include "companion/database.h"

#include <sqlite3.h>

#include <cstring>
#include <utility>

#include "companion/sqlite_status.h"

namespace companion {
namespace {

using platform::Status;

// 1,048,576 bytes. SQLite applies this limit to a whole table row as well as to a single text or
// blob.
constexpr int kMaxValueBytes = 1 << 20;

/// A connection that is closed when it goes, unless released.
struct Connection {
  sqlite3* db = nullptr;
  ~Connection() { sqlite3_close(db); }
  sqlite3* release() { return std::exchange(db, nullptr); }
};

}  // namespace

Database::~Database() { sqlite3_close(db_); }

Database::Database(Database&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

Database& Database::operator=(Database&& other) noexcept {
  // Without this test, assigning a Database to itself would close the connection it goes on
  // holding.
  if (this != &other) {
    sqlite3_close(db_);
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

// The connection still belongs to the caller, also when this fails.
Status Database::setUp(sqlite3* db) {
  // As SQLite advises for a database file that may have been made by
  // someone else.
  const int off[] = {SQLITE_DBCONFIG_TRUSTED_SCHEMA, SQLITE_DBCONFIG_ENABLE_TRIGGER,
                     SQLITE_DBCONFIG_ENABLE_VIEW,    SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION,
                     SQLITE_DBCONFIG_DQS_DML,        SQLITE_DBCONFIG_DQS_DDL};
  for (int option : off) {
    if (int rc = sqlite3_db_config(db, option, 0, nullptr); rc != SQLITE_OK) {
      return sqliteStatus(db, rc);
    }
  }
  // Set apart from the options above because this one is turned on, not off.
  if (int rc = sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr); rc != SQLITE_OK) {
    return sqliteStatus(db, rc);
  }
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
  sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, 100000);
  // With no attached databases allowed, an ATTACH fails, so SQL cannot reach a second file.
  sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
  // A lock held by another connection is waited for up to 2000 milliseconds before the call gives
  // up.
  sqlite3_busy_timeout(db, 2000);
  // Borrows the connection only to use execute(). Its pointer must be cleared before it goes, or
  // its destructor would close a connection that the caller closes too.
  Database borrowed(db);
  Status status = borrowed.execute(
      "PRAGMA trusted_schema = OFF; PRAGMA cell_size_check = ON; PRAGMA foreign_keys = ON;");
  borrowed.db_ = nullptr;
  return status;
}

Status Database::open(const std::string& path, Access access, Database& out) {
  // A connection is used by one thread at a time: no locking inside SQLite.
  int flags = SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX;
  flags |= access == Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  if (access == Access::CreateNew) flags |= SQLITE_OPEN_CREATE;
  Connection c;
  // SQLite usually hands back a connection even when opening fails. It carries the error text, and
  // c closes it after the Status has been made.
  if (int rc = sqlite3_open_v2(path.c_str(), &c.db, flags, nullptr); rc != SQLITE_OK) {
    return sqliteStatus(c.db, rc);
  }
  if (Status s = setUp(c.db); !s.ok()) return s;
  Database opened(c.release());
  // SQLITE_OPEN_CREATE also opens a file that exists, so the page count decides: it is 0 for a new
  // or empty file.
  if (access == Access::CreateNew) {
    Statement pages;
    if (Status s = opened.prepare("PRAGMA page_count", pages); !s.ok()) return s;
    if (!pages.step()) return pages.status();
    if (pages.integer(0) != 0) {
      return Status(Status::Code::Failed, "the file exists already and holds a database");
    }
  }
  out = std::move(opened);
  return Status();
}

Status Database::openInMemory(Database& out) {
  Connection c;
  if (int rc = sqlite3_open_v2(":memory:", &c.db,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX,
                               nullptr);
      rc != SQLITE_OK) {
    return sqliteStatus(c.db, rc);
  }
  if (Status s = setUp(c.db); !s.ok()) return s;
  out = Database(c.release());
  return Status();
}

Status Database::fromBytes(std::span<const uint8_t> bytes, Access access, Database& out) {
  Database memory;
  if (Status s = openInMemory(memory); !s.ok()) return s;
  // SQLite takes the copy over and frees it with the connection.
  auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(bytes.empty() ? 1 : bytes.size()));
  // At least one byte is asked for above because sqlite3_malloc64(0) gives null, which would look
  // like a lack of memory here.
  if (!copy) return Status(Status::Code::TooLarge, "no memory for the database");
  if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
  unsigned flags = SQLITE_DESERIALIZE_FREEONCLOSE;
  flags |= access == Access::ReadOnly ? SQLITE_DESERIALIZE_READONLY : SQLITE_DESERIALIZE_RESIZEABLE;
  const auto size = static_cast<sqlite3_int64>(bytes.size());
  // SQLite frees the copy even when this call fails, because of the FREEONCLOSE flag, so the error
  // path must not free it again. The first size is that of the content, the second that of the
  // buffer.
  if (int rc = sqlite3_deserialize(memory.db_, "main", copy, size, size, flags); rc != SQLITE_OK) {
    return sqliteStatus(memory.db_, rc);
  }
  out = std::move(memory);
  return Status();
}

Status Database::toBytes(std::vector<uint8_t>& out) const {
  // The size tells apart the two meanings of a null result: it is 0 for an empty database and
  // something else when memory ran out.
  sqlite3_int64 size = 0;
  unsigned char* bytes = sqlite3_serialize(db_, "main", &size, 0);
  if (!bytes) {
    // An empty database serializes to nothing.
    out.clear();
    return size == 0 ? Status() : Status(Status::Code::TooLarge, "no memory for the database");
  }
  out.assign(bytes, bytes + size);
  sqlite3_free(bytes);
  return Status();
}

// Execution stops at the first statement that fails, and those before it stay done unless a
// transaction is open around them.
Status Database::execute(SqlText sql) {
  return sqliteStatus(db_, sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr));
}

Status Database::prepare(SqlText sql, Statement& out) {
  sqlite3_stmt* statement = nullptr;
  const int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr);
  if (rc != SQLITE_OK) {
    // On failure the statement is null and finalizing it does nothing, so the connection's error
    // can still be read on the next line.
    sqlite3_finalize(statement);
    return sqliteStatus(db_, rc);
  }
  out = Statement(db_, statement);
  return Status();
}

// When BEGIN fails, open_ stays false and the destructor has nothing to roll back; the caller has
// to look at began() before writing.
Transaction::Transaction(Database& db) : db_(db) {
  began_ = db_.execute("BEGIN IMMEDIATE");
  open_ = began_.ok();
}

Transaction::~Transaction() {
  if (open_) (void)db_.execute("ROLLBACK");
}

Status Transaction::commit() {
  if (!open_) return began_.ok() ? Status(Status::Code::Failed, "no transaction is open") : began_;
  Status status = db_.execute("COMMIT");
  // A failed COMMIT leaves open_ set, so that the destructor rolls back. After a successful one, a
  // second commit() answers Failed.
  if (status.ok()) open_ = false;
  return status;
}

}  // namespace companion
