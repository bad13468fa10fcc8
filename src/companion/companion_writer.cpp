// The writing half of companion_store.h.

#include <string>

#include "checksum/digest_text.h"
#include "companion/companion_store.h"
#include "companion/companion_values.h"

namespace companion {
namespace {

using platform::Status;

// An empty text is stored as NULL. This is for columns where empty means not known; columns such
// as a disk's name are bound directly and keep an empty text as it is.
void bindText(Statement& s, int place, const std::string& text) {
  if (text.empty()) {
    s.bindNull(place);
  } else {
    s.bindText(place, text);
  }
}

// The cast can turn a size of 1 << 63 or more into a negative number, which the table's CHECK then
// refuses.
template <typename T>
void bindSize(Statement& s, int place, const std::optional<T>& size) {
  if (size) {
    s.bindInteger(place, static_cast<int64_t>(*size));
  } else {
    s.bindNull(place);
  }
}

/// Binds the CRC-32 at `place` and the SHA-1 after it.
void bindSums(Statement& s, int place, const std::optional<Sums>& sums) {
  // The two columns are filled together or left NULL together, since a reader refuses a row that
  // has only one of them.
  if (sums) {
    s.bindText(place, checksum::crc32Text(sums->crc32));
    s.bindText(place + 1, checksum::hexText(sums->sha1));
  } else {
    s.bindNull(place);
    s.bindNull(place + 1);
  }
}

/// The first text of the rows that is not clean UTF-8, said; "" when all are.
std::string uncleanText(const CompanionRows& rows) {
  // The answer only names the row; writeCompanion adds what is wrong with it.
  for (const DiskRow& d : rows.disks) {
    for (const std::string* text : {&d.name, &d.sourcePath, &d.sourceKind}) {
      if (!isCleanUtf8(*text)) return "disk " + std::to_string(d.number);
    }
  }
  for (const FileRow& f : rows.files) {
    for (const std::string* text : {&f.directory, &f.name, &f.extension, &f.holder}) {
      if (!isCleanUtf8(*text)) return "file " + std::to_string(f.number);
    }
    if (f.longName && !isCleanUtf8(*f.longName)) return "file " + std::to_string(f.number);
  }
  return "";
}

// One statement is prepared and run again for each disk. SQLite keeps bound values from one run to
// the next, so each place has to be bound anew for every row, with NULL where there is nothing; a
// skipped place would repeat the value of the disk before.
Status writeDisks(Database& db, const std::vector<DiskRow>& disks) {
  Statement s;
  if (Status status = db.prepare(
          "INSERT INTO disks (disk_number, disk_name, source_path, source_kind, source_size,"
          " image_crc32, image_sha1, sectors_size, sectors_crc32, sectors_sha1, indexed_at)"
          " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
          s);
      !status.ok()) {
    return status;
  }
  for (const DiskRow& d : disks) {
    s.bindInteger(1, d.number);
    s.bindText(2, d.name);
    bindText(s, 3, d.sourcePath);
    bindText(s, 4, d.sourceKind);
    bindSize(s, 5, d.sourceSize);
    // bindSums fills two places, here 6 and 7, so the next value goes to 8.
    bindSums(s, 6, d.image);
    bindSize(s, 8, d.sectorsSize);
    bindSums(s, 9, d.sectors);
    // A disk without a moment gives "", which bindText stores as NULL.
    bindText(s, 11, d.indexedAt ? timestampText(*d.indexedAt) : "");
    if (Status status = s.run(); !status.ok()) {
      return Status(Status::Code::Failed,
                    "disk " + std::to_string(d.number) + ": " + status.message());
    }
  }
  return Status();
}

// The disks must be in the table already, because the foreign key is checked as each file goes in.
// As in writeDisks, each place is bound again for every row.
Status writeFiles(Database& db, const std::vector<FileRow>& files) {
  Statement s;
  if (Status status = db.prepare(
          "INSERT INTO files (disk_number, file_number, directory, name, extension, holder,"
          " long_name, size, crc32, sha1, member_crc, member_crc_kind)"
          " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
          s);
      !status.ok()) {
    return status;
  }
  for (const FileRow& f : files) {
    s.bindInteger(1, f.disk);
    s.bindInteger(2, f.number);
    s.bindText(3, f.directory);
    s.bindText(4, f.name);
    s.bindText(5, f.extension);
    s.bindText(6, f.holder);
    // A long name that is absent and one that is empty are different things here, so the bindText
    // helper, which would make both NULL, is not used.
    if (f.longName) {
      s.bindText(7, *f.longName);
    } else {
      s.bindNull(7);
    }
    bindSize(s, 8, f.contentSize);
    bindSums(s, 9, f.content);
    // The kind is stored beside the digits because the reader needs it to know whether to expect
    // four or eight of them. Both are set or both are NULL.
    if (f.memberCrc) {
      s.bindText(11, memberCrcText(*f.memberCrc));
      s.bindText(12, memberCrcKindText(f.memberCrc->kind));
    } else {
      s.bindNull(11);
      s.bindNull(12);
    }
    if (Status status = s.run(); !status.ok()) {
      return Status(Status::Code::Failed, "file " + std::to_string(f.number) + " of disk " +
                                              std::to_string(f.disk) + ": " + status.message());
    }
  }
  return Status();
}

}  // namespace

// Checks the rows first, then empties the four tables and fills them within one transaction. A
// return before the commit destroys the Transaction, which rolls back the deletions along with the
// insertions.
Status writeCompanion(Database& db, const CompanionRows& rows) {
  if (std::string where = uncleanText(rows); !where.empty()) {
    return Status(Status::Code::Failed, where + ": a text that is not UTF-8, or holds a NUL");
  }
  for (const FileRow& f : rows.files) {
    // SQLite could not notice this: memberCrcText would cut 0x10000 from "00010000" to "0000", a
    // well-formed CRC of another value.
    if (f.memberCrc && f.memberCrc->kind == MemberCrcKind::Crc16 && f.memberCrc->value > 0xFFFF) {
      return Status(Status::Code::Failed,
                    "file " + std::to_string(f.number) + ": a CRC-16 of more than sixteen bits");
    }
  }
  // Declared before the statements, so that they are gone by the time its destructor rolls back.
  Transaction t(db);
  if (!t.began().ok()) return t.began();
  // Files go before disks, since a file row refers to its disk through a foreign key.
  if (Status s = db.execute("DELETE FROM files; DELETE FROM disks; DELETE FROM settings;"
                            " DELETE FROM catalogue;");
      !s.ok()) {
    return s;
  }
  // Without a stamp the table stays empty, and the rows read back have no catalogue either.
  if (rows.catalogue) {
    Statement s;
    if (Status status = db.prepare("INSERT INTO catalogue (only, size, sha1) VALUES (1, ?, ?)", s);
        !status.ok()) {
      return status;
    }
    s.bindInteger(1, static_cast<int64_t>(rows.catalogue->size));
    s.bindText(2, checksum::hexText(rows.catalogue->sha1));
    if (Status status = s.run(); !status.ok()) return status;
  }
  {
    Statement s;
    if (Status status =
            db.prepare("INSERT INTO settings (name, value) VALUES ('fill_checksums', ?)", s);
        !status.ok()) {
      return status;
    }
    // The setting is written even when it is off. The value has to be 0 or 1: a reader refuses a
    // 5, for example.
    s.bindInteger(1, rows.settings.fillChecksums ? 1 : 0);
    if (Status status = s.run(); !status.ok()) return status;
  }
  if (Status s = writeDisks(db, rows.disks); !s.ok()) return s;
  if (Status s = writeFiles(db, rows.files); !s.ok()) return s;
  // The outcome of the commit is the outcome of the whole write; if it does not succeed, the
  // destructor of t still rolls back.
  return t.commit();
}

}  // namespace companion
