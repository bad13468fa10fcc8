/*
 * Checks that writeCompanion and readCompanion agree on what a companion index holds. The rows
 * start from sampleRows(), are written into a new index, and are read back and compared whole, so
 * a value lost in either direction shows up. A refused write must leave the earlier rows as they
 * were, and a refused read must name the row and column at fault. To get bad values past the
 * tables' own checks, one test changes the file with the sqlite3 shell between writing and
 * reading.
 */
#include "companion/companion_store.h"

#include <gtest/gtest.h>

#include <string>

#include "companion/companion_file.h"
#include "support/companion_test_rows.h"
#include "support/companion_test_tools.h"
#include "support/temp_dir.h"

namespace companion {
namespace {

using Code = platform::Status::Code;
using companion_test::sampleRows;

// The same rows go through a database in memory, a file, and the bytes of the one in memory. The
// variable back is used for all three reads, so this also shows that a read replaces what its
// target held instead of adding to it.
TEST(CompanionStore, RowsComeBackAsWritten) {
  const CompanionRows rows = sampleRows();
  Database memory;
  ASSERT_TRUE(newCompanionInMemory(memory).ok());
  ASSERT_TRUE(writeCompanion(memory, rows).ok());
  CompanionRows back;
  ASSERT_TRUE(readCompanion(memory, back).ok());
  EXPECT_EQ(back, rows);

  // Through a file, and through the bytes of one.
  testing_support::TempDir dir("companion-");
  const std::string path = dir / "GAMES.DIX";
  Database file;
  ASSERT_TRUE(createCompanion(path, file).ok());
  ASSERT_TRUE(writeCompanion(file, rows).ok());
  // Assigning an empty Database closes the connection, so the next read comes from the file
  // through a new one.
  file = Database();
  ASSERT_TRUE(openCompanion(path, Access::ReadOnly, file).ok());
  ASSERT_TRUE(readCompanion(file, back).ok());
  EXPECT_EQ(back, rows);

  std::vector<uint8_t> bytes;
  ASSERT_TRUE(memory.toBytes(bytes).ok());
  Database copy;
  ASSERT_TRUE(companionFromBytes(bytes, Access::ReadOnly, copy).ok());
  ASSERT_TRUE(readCompanion(copy, back).ok());
  EXPECT_EQ(back, rows);
}

// The second write has one disk, no files, no catalogue stamp and default settings. Anything left
// over from the first write would make the rows read back differ from it.
TEST(CompanionStore, WritingReplacesEveryRow) {
  Database db;
  ASSERT_TRUE(newCompanionInMemory(db).ok());
  ASSERT_TRUE(writeCompanion(db, sampleRows()).ok());
  CompanionRows fewer;
  fewer.disks.push_back(sampleRows().disks[1]);
  // Number 1 was also used by a disk of the first write, so this insert would break the UNIQUE
  // rule if the old disks were still there.
  fewer.disks[0].number = 1;
  ASSERT_TRUE(writeCompanion(db, fewer).ok());
  CompanionRows back;
  ASSERT_TRUE(readCompanion(db, back).ok());
  EXPECT_EQ(back, fewer);
  EXPECT_FALSE(back.catalogue);
  EXPECT_FALSE(back.settings.fillChecksums);
}

// Each case spoils one value of the sample and writes it over an index that already holds the
// unspoilt sample. The write must answer Failed, and the old rows must still be there in full.
TEST(CompanionStore, ARefusedWriteChangesNothing) {
  struct Case {
    const char* what;
    void (*spoil)(CompanionRows&);
    const char* message;
  };
  // The text and CRC-16 cases are refused before the transaction begins, the others by SQLite in
  // the middle of it. The size 1 << 63 becomes a negative number when cast to a signed 64-bit
  // integer, which a CHECK refuses. In "\xC3(" the first byte asks for a continuation byte and "("
  // is not one. The length 3 given for "A\0B" keeps std::string from stopping at the NUL.
  const Case cases[] = {
      {"a file of no disk", [](CompanionRows& r) { r.files[0].disk = 9; },
       "file 1 of disk 9: FOREIGN KEY constraint failed"},
      {"two disks of one number", [](CompanionRows& r) { r.disks[1].number = 1; },
       "disk 1: UNIQUE constraint failed: disks.disk_number"},
      {"two files of one number", [](CompanionRows& r) { r.files[1].number = 1; },
       "file 1 of disk 1: UNIQUE constraint failed"},
      {"checksums without a size", [](CompanionRows& r) { r.files[1].contentSize.reset(); },
       "CHECK constraint failed"},
      {"a size beyond the signed 64 bits",
       [](CompanionRows& r) { r.disks[0].sourceSize = uint64_t{1} << 63; },
       "CHECK constraint failed"},
      {"a name that is not UTF-8", [](CompanionRows& r) { r.files[2].longName = "\xC3("; },
       "file 3: a text that is not UTF-8, or holds a NUL"},
      {"a NUL in a name", [](CompanionRows& r) { r.disks[1].name = std::string("A\0B", 3); },
       "disk 2: a text that is not UTF-8"},
      {"a CRC-16 of 17 bits", [](CompanionRows& r) { r.files[3].memberCrc->value = 0x10000; },
       "a CRC-16 of more than sixteen bits"},
  };
  for (const Case& c : cases) {
    Database db;
    ASSERT_TRUE(newCompanionInMemory(db).ok());
    ASSERT_TRUE(writeCompanion(db, sampleRows()).ok());
    CompanionRows spoilt = sampleRows();
    c.spoil(spoilt);
    const platform::Status status = writeCompanion(db, spoilt);
    EXPECT_EQ(status.code(), Code::Failed) << c.what;
    // Only a part of the message is looked for, as several cases leave out the end of it or the
    // row it names.
    EXPECT_NE(status.message().find(c.message), std::string::npos)
        << c.what << ": " << status.message();
    CompanionRows back;
    ASSERT_TRUE(readCompanion(db, back).ok()) << c.what;
    EXPECT_EQ(back, sampleRows()) << c.what;
  }
}

// Values that SQLite would never have written under the tables' rules,
// put in by a shell told to ignore them: a reader must not believe them.
TEST(CompanionStore, ReadingRefusesValuesThatBreakTheRules) {
  // The changes need a connection that ignores CHECKs, which the shell supplies; without the shell
  // the test is skipped, not failed.
  if (!companion_test::haveSqliteShell()) GTEST_SKIP() << "no sqlite3 shell";
  struct Case {
    const char* sql;
    const char* message;
  };
  // A row number in a message is the place of the row in reading order, not its file_number: the
  // file whose number is set to 0 is still file row 1. Checksums are refused when one of a pair is
  // missing or when their digits are capitals, as in 'CBF43926'. X'C328' is a broken UTF-8
  // sequence, and X'4100' is an "A" followed by a NUL. Disk 7 can be put in because the shell does
  // not enforce foreign keys by default.
  const Case cases[] = {
      {"UPDATE disks SET image_sha1 = 'zz' WHERE disk_number = 1",
       "disk row 1: image_crc32 and image_sha1 are not a CRC-32 and a SHA-1"},
      {"UPDATE disks SET image_crc32 = NULL WHERE disk_number = 1",
       "disk row 1: image_crc32 and image_sha1 are not a CRC-32 and a SHA-1"},
      {"UPDATE disks SET sectors_crc32 = 'CBF43926' WHERE disk_number = 1",
       "sectors_crc32 and sectors_sha1 are not"},
      {"UPDATE disks SET source_size = -5 WHERE disk_number = 1",
       "disk row 1: source_size is not a size or number"},
      {"UPDATE disks SET source_size = NULL WHERE disk_number = 1",
       "disk row 1: checksums have no size"},
      {"UPDATE disks SET indexed_at = '2024-13-01 00:00:00'",
       "disk row 1: indexed_at is not a date and time"},
      {"UPDATE disks SET disk_name = CAST(X'C328' AS TEXT) WHERE disk_number = 2",
       "disk row 2: disk_name is not a text"},
      {"UPDATE files SET long_name = CAST(X'4100' AS TEXT) WHERE file_number = 2",
       "file row 2: long_name is not a text"},
      {"UPDATE files SET member_crc_kind = 'crc64' WHERE file_number = 3",
       "file row 3: member_crc and member_crc_kind are not a CRC and its kind"},
      {"UPDATE files SET member_crc = '00ABCDEF' WHERE disk_number = 2",
       "file row 4: member_crc and member_crc_kind are not"},
      {"UPDATE files SET disk_number = 7 WHERE disk_number = 2",
       "file row 4: disk_number names no disk"},
      {"UPDATE files SET file_number = 0 WHERE file_number = 1 AND disk_number = 1",
       "file row 1: file_number is not a size or number"},
      {"UPDATE settings SET value = 5", "a setting: value is not a size or number"},
      {"UPDATE catalogue SET sha1 = 'x'", "the catalogue's stamp: sha1 is not a SHA-1"},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir("companion-");
    const std::string path = dir / "GAMES.DIX";
    {
      // The inner scope closes this connection before the shell changes the file.
      Database db;
      ASSERT_TRUE(createCompanion(path, db).ok());
      ASSERT_TRUE(writeCompanion(db, sampleRows()).ok());
    }
    ASSERT_TRUE(companion_test::sqliteShell(
        path, std::string("PRAGMA ignore_check_constraints = ON; ") + c.sql))
        << c.sql;
    Database db;
    // Opening must still succeed, because only values were changed and not the schema; the refusal
    // has to come from readCompanion.
    ASSERT_TRUE(openCompanion(path, Access::ReadOnly, db).ok()) << c.sql;
    CompanionRows rows;
    const platform::Status status = readCompanion(db, rows);
    EXPECT_EQ(status.code(), Code::Corrupt) << c.sql;
    EXPECT_NE(status.message().find(c.message), std::string::npos)
        << c.sql << ": " << status.message();
  }
}

// The sample has four files, so a limit of 4 lets it through and a limit of 3 does not: a limit is
// the greatest number allowed.
TEST(CompanionStore, LimitsBoundWhatIsRead) {
  Database db;
  ASSERT_TRUE(newCompanionInMemory(db).ok());
  ASSERT_TRUE(writeCompanion(db, sampleRows()).ok());
  CompanionRows rows;
  CompanionLimits limits;
  limits.maxFiles = 4;
  EXPECT_TRUE(readCompanion(db, rows, limits).ok());
  limits.maxFiles = 3;
  EXPECT_EQ(readCompanion(db, rows, limits).code(), Code::TooLarge);
  // The file limit goes back to its default, so that only the disk limit can stop this read.
  limits = CompanionLimits();
  limits.maxDisks = 1;
  const platform::Status status = readCompanion(db, rows, limits);
  EXPECT_EQ(status.code(), Code::TooLarge);
  EXPECT_EQ(status.message(), "more than 1 disks");
}

}  // namespace
}  // namespace companion
