/*
 * Turns a SQLite result code into a Status, with the kind chosen from the primary code and the
 * words taken from SQLite.
 */
#include "companion/sqlite_status.h"

#include <sqlite3.h>

#include <string>

namespace companion {

platform::Status sqliteStatus(sqlite3* db, int rc) {
  using Code = platform::Status::Code;
  if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return platform::Status();
  Code code = Code::Failed;
  // Extended codes keep their primary code in the low byte: SQLITE_IOERR_READ, 266, masks to 10,
  // which is SQLITE_IOERR, and so becomes IoError.
  switch (rc & 0xFF) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
      code = Code::Corrupt;
      break;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      code = Code::IoError;
      break;
    case SQLITE_TOOBIG:
    case SQLITE_NOMEM:
      code = Code::TooLarge;
      break;
    default:
      break;
  }
  // The connection's message is the fuller one when it is about this code.
  const char* words =
      db && (sqlite3_errcode(db) & 0xFF) == (rc & 0xFF) ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return platform::Status(code, words ? words : "SQLite error " + std::to_string(rc));
}

}  // namespace companion
