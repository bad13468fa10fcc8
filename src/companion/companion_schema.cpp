#include "companion/companion_schema.h"

#include <array>
#include <string>
#include <vector>

namespace companion {
namespace {

using platform::Status;

// Checksums are kept as the lower-case hexadecimal that sha1sum and DAT
// files show, so that a user's query can compare them with either.
// (ltrim with a set of characters is the quick way to see that a text
// holds nothing else.)
#define DRAVENTO_CRC32(column) \
  "CHECK (length(" column ") = 8 AND ltrim(" column ", '0123456789abcdef') = '')"
#define DRAVENTO_SHA1(column) \
  "CHECK (length(" column ") = 40 AND ltrim(" column ", '0123456789abcdef') = '')"

constexpr SqlText kSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE catalogue ("
    " only INTEGER PRIMARY KEY CHECK (only = 1),"
    " size INTEGER NOT NULL CHECK (size >= 0),"
    " sha1 TEXT NOT NULL " DRAVENTO_SHA1("sha1") ") STRICT;"
    "CREATE TABLE settings ("
    " name TEXT PRIMARY KEY NOT NULL,"
    " value INTEGER NOT NULL) STRICT, WITHOUT ROWID;"
    "CREATE TABLE disks ("
    " disk_number INTEGER PRIMARY KEY CHECK (disk_number >= 1),"
    " disk_name TEXT NOT NULL,"
    " source_path TEXT,"
    " source_kind TEXT,"
    " source_size INTEGER CHECK (source_size >= 0),"
    " image_crc32 TEXT " DRAVENTO_CRC32("image_crc32") ","
    " image_sha1 TEXT " DRAVENTO_SHA1("image_sha1") ","
    " sectors_size INTEGER CHECK (sectors_size >= 0),"
    " sectors_crc32 TEXT " DRAVENTO_CRC32("sectors_crc32") ","
    " sectors_sha1 TEXT " DRAVENTO_SHA1("sectors_sha1") ","
    " indexed_at TEXT CHECK (indexed_at GLOB"
    "  '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'),"
    " CHECK ((image_crc32 IS NULL) = (image_sha1 IS NULL)),"
    " CHECK (image_sha1 IS NULL OR source_size IS NOT NULL),"
    " CHECK ((sectors_crc32 IS NULL) = (sectors_sha1 IS NULL)),"
    " CHECK (sectors_sha1 IS NULL OR sectors_size IS NOT NULL)) STRICT;"
    "CREATE TABLE files ("
    " disk_number INTEGER NOT NULL REFERENCES disks (disk_number),"
    " file_number INTEGER NOT NULL CHECK (file_number >= 1),"
    " directory TEXT NOT NULL,"
    " name TEXT NOT NULL,"
    " extension TEXT NOT NULL,"
    " holder TEXT NOT NULL,"
    " long_name TEXT,"
    " size INTEGER CHECK (size >= 0),"
    " crc32 TEXT " DRAVENTO_CRC32("crc32") ","
    " sha1 TEXT " DRAVENTO_SHA1("sha1") ","
    " member_crc TEXT CHECK (length(member_crc) = CASE member_crc_kind"
    "  WHEN 'crc16' THEN 4 ELSE 8 END AND ltrim(member_crc, '0123456789abcdef') = ''),"
    " member_crc_kind TEXT CHECK (member_crc_kind IN ('crc16', 'crc32')),"
    " PRIMARY KEY (disk_number, file_number),"
    " CHECK ((crc32 IS NULL) = (sha1 IS NULL)),"
    " CHECK (sha1 IS NULL OR size IS NOT NULL),"
    " CHECK ((member_crc IS NULL) = (member_crc_kind IS NULL))) STRICT, WITHOUT ROWID;"
    "CREATE INDEX files_by_sha1 ON files (sha1) WHERE sha1 IS NOT NULL;"
    "PRAGMA application_id = 1146246744;"
    "PRAGMA user_version = 1;"
    "COMMIT;";

#undef DRAVENTO_CRC32
#undef DRAVENTO_SHA1

/// The one integer a pragma gives.
Status pragmaValue(Database& db, SqlText pragma, int64_t& value) {
  Statement s;
  if (Status status = db.prepare(pragma, s); !status.ok()) return status;
  if (!s.step()) {
    return s.status().ok() ? Status(Status::Code::Corrupt, "the header gives no value")
                           : s.status();
  }
  value = s.integer(0);
  return Status();
}

using SchemaEntry = std::array<std::string, 4>;  // type, name, table, SQL

Status schemaOf(Database& db, std::vector<SchemaEntry>& out) {
  Statement s;
  if (Status status = db.prepare("SELECT type, name, tbl_name, sql FROM sqlite_schema"
                                 " ORDER BY type, name",
                                 s);
      !status.ok()) {
    return status;
  }
  while (s.step()) {
    SchemaEntry& e = out.emplace_back();
    for (int i = 0; i < 4; ++i) e[static_cast<size_t>(i)] = std::string(s.text(i));
  }
  return s.status();
}

/// The schema a new companion index has.
Status expectedSchema(std::vector<SchemaEntry>& out) {
  Database fresh;
  if (Status s = Database::openInMemory(fresh); !s.ok()) return s;
  if (Status s = createCompanionSchema(fresh); !s.ok()) return s;
  return schemaOf(fresh, out);
}

}  // namespace

Status createCompanionSchema(Database& db) {
  Status status = db.execute(kSchema);
  if (!status.ok()) (void)db.execute("ROLLBACK");
  return status;
}

Status checkCompanionSchema(Database& db) {
  int64_t id = 0;
  int64_t version = 0;
  if (Status s = pragmaValue(db, "PRAGMA application_id", id); !s.ok()) return s;
  if (Status s = pragmaValue(db, "PRAGMA user_version", version); !s.ok()) return s;
  if (id != kCompanionApplicationId || version < 1) {
    return Status(Status::Code::Foreign, "not a DRAVENTO companion index");
  }
  if (version > kCompanionSchemaVersion) {
    return Status(Status::Code::TooNew, "a companion index of layout " + std::to_string(version) +
                                            ", written by a newer version (this one reads " +
                                            std::to_string(kCompanionSchemaVersion) + ")");
  }

  // The check answers "ok", or lists what it found wrong under a line
  // that names the database; the first finding is said. It looks at the
  // file's structure only: the values, which the tables' CHECKs would have
  // it weigh row by row at many times the cost, are each checked as they
  // are read (companion_store.h).
  if (Status s = db.execute("PRAGMA ignore_check_constraints = ON"); !s.ok()) return s;
  Statement check;
  if (Status s = db.prepare("PRAGMA quick_check", check); !s.ok()) return s;
  std::string finding;
  while (finding.empty() && check.step()) {
    if (!check.text(0).starts_with("*** ")) finding = check.text(0);
  }
  const Status checked = check.status();
  check = Statement();
  if (Status s = db.execute("PRAGMA ignore_check_constraints = OFF"); !s.ok()) return s;
  if (!checked.ok()) return checked;
  if (finding.empty()) return Status(Status::Code::Corrupt, "damaged: its check says nothing");
  if (finding != "ok") return Status(Status::Code::Corrupt, "damaged: " + finding);

  std::vector<SchemaEntry> expected, found;
  if (Status s = expectedSchema(expected); !s.ok()) return s;
  if (Status s = schemaOf(db, found); !s.ok()) return s;
  if (found != expected) {
    return Status(Status::Code::Foreign,
                  "its tables are not those of a DRAVENTO companion index of layout " +
                      std::to_string(kCompanionSchemaVersion));
  }
  return Status();
}

}  // namespace companion
