/*
 * Each entry point opens a database into a local handle, has its schema checked or created, and
 * moves it into the caller's `out` only when both steps succeed. A refused file therefore leaves
 * `out` as it was.
 */
#include "companion/companion_file.h"

#include <utility>

#include "companion/companion_schema.h"

namespace companion {

using platform::Status;

namespace {

Status checked(Status opened, Database& db, Database& out) {
  if (!opened.ok()) return opened;
  if (Status s = checkCompanionSchema(db); !s.ok()) return s;
  out = std::move(db);
  return Status();
}

Status withSchema(Status opened, Database& db, Database& out) {
  if (!opened.ok()) return opened;
  if (Status s = createCompanionSchema(db); !s.ok()) return s;
  out = std::move(db);
  return Status();
}

}  // namespace

Status openCompanion(const std::string& path, Access access, Database& out) {
  Database db;
  // The status argument is worked out before the body of `checked` runs, so `db` has been opened
  // by the time its schema is looked at.
  return checked(Database::open(path, access, db), db, out);
}

Status createCompanion(const std::string& path, Database& out) {
  Database db;
  return withSchema(Database::open(path, Access::CreateNew, db), db, out);
}

Status companionFromBytes(std::span<const uint8_t> bytes, Access access, Database& out) {
  Database db;
  return checked(Database::fromBytes(bytes, access, db), db, out);
}

Status newCompanionInMemory(Database& out) {
  Database db;
  return withSchema(Database::openInMemory(db), db, out);
}

}  // namespace companion
