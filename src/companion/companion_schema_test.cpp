/*
 * Checks that new indexes carry the expected header marks and pass their own check, and that
 * altered or damaged files are refused. The sqlite3 shell serves as an independent reader and as
 * the means of making changes, so the tests are skipped where it is absent. The refusals run from
 * a table: each case makes a file, which is then opened and, if that succeeds, read through. The
 * code and message are compared with those of whichever step refused it.
 */
#include "companion/companion_schema.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "companion/companion_file.h"
#include "companion/companion_store.h"
#include "support/companion_test_rows.h"
#include "support/companion_test_tools.h"
#include "support/temp_dir.h"

namespace companion {
namespace {

using Code = platform::Status::Code;
using companion_test::sqliteShell;
using companion_test::sqliteShellOutput;

TEST(CompanionSchema, ANewIndexIsMarkedAsOurs) {
  if (!companion_test::haveSqliteShell()) GTEST_SKIP() << "no sqlite3 shell";
  testing_support::TempDir dir("companion-");
  const std::string path = dir / "GAMES.DIX";
  Database db;
  ASSERT_TRUE(createCompanion(path, db).ok());
  // Lets go of the file before the shell opens it, so the marks are read from what was written to
  // disk.
  db = Database();
  EXPECT_EQ(sqliteShellOutput(path, "PRAGMA application_id"),
            std::to_string(kCompanionApplicationId) + "\n");
  EXPECT_EQ(sqliteShellOutput(path, "PRAGMA user_version"),
            std::to_string(kCompanionSchemaVersion) + "\n");
  EXPECT_TRUE(openCompanion(path, Access::ReadOnly, db).ok());
  EXPECT_TRUE(openCompanion(path, Access::ReadWrite, db).ok());

  Database memory;
  ASSERT_TRUE(newCompanionInMemory(memory).ok());
  EXPECT_TRUE(checkCompanionSchema(memory).ok());
}

// One way to make a file that must be refused. `message` need only occur somewhere in the status
// text, so "" accepts any wording.
struct Refusal {
  const char* what;
  std::function<void(const std::string& path)> make;
  Code code;
  const char* message;
};

/// A companion index with enough rows to fill some pages.
void writeIndex(const std::string& path) {
  Database db;
  ASSERT_TRUE(createCompanion(path, db).ok());
  CompanionRows rows = companion_test::sampleRows();
  // Adds 596 copies of one sample row, numbered 4 to 599. Each needs its own number, because disk
  // and file number together are the table's primary key.
  for (uint32_t n = 4; n < 600; ++n) {
    FileRow f = rows.files[1];
    f.number = n;
    rows.files.push_back(f);
  }
  ASSERT_TRUE(writeCompanion(db, rows).ok());
}

void overwrite(const std::string& path, size_t offset, const std::string& bytes) {
  // Opening for both reading and writing keeps the existing contents; with `out` alone the file
  // would be emptied first.
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(offset));
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(CompanionSchema, RefusesWhatIsNotAnIndexOfOurs) {
  if (!companion_test::haveSqliteShell()) GTEST_SKIP() << "no sqlite3 shell";
  // Gives a maker that writes a sound index and then runs `sql` on it in the shell. Only the
  // pointer is captured, which suffices for the string literals passed below.
  auto ours = [](const char* sql) {
    return [sql](const std::string& path) {
      writeIndex(path);
      ASSERT_TRUE(sqliteShell(path, sql));
    };
  };
  const Refusal cases[] = {
      {"an empty file", [](const std::string& path) { std::ofstream{path}; }, Code::Foreign,
       "not a DRAVENTO companion index"},
      {"another program's database",
       [](const std::string& path) { ASSERT_TRUE(sqliteShell(path, "CREATE TABLE disks (x)")); },
       Code::Foreign, "not a DRAVENTO companion index"},
      {"text", [](const std::string& path) { std::ofstream{path} << std::string(600, 'x'); },
       Code::Corrupt, "file is not a database"},
      {"a later layout", ours("PRAGMA user_version = 2"), Code::TooNew,
       "a companion index of layout 2, written by a newer version (this one reads 1)"},
      {"a trigger added",
       ours("CREATE TRIGGER t AFTER INSERT ON disks BEGIN DELETE FROM files; END"), Code::Foreign,
       "its tables are not those of a DRAVENTO companion index of layout 1"},
      {"a view added", ours("CREATE VIEW v AS SELECT * FROM files"), Code::Foreign,
       "its tables are not"},
      {"an index added", ours("CREATE INDEX i ON files (long_name)"), Code::Foreign,
       "its tables are not"},
      {"a column added", ours("ALTER TABLE disks ADD COLUMN notes TEXT"), Code::Foreign,
       "its tables are not"},
      {"a table's rules changed",
       ours("PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = replace(sql,"
            " 'CHECK (file_number >= 1)', 'CHECK (file_number >= 0)') WHERE name = 'files'"),
       Code::Foreign, "its tables are not"},
      {"a damaged page header",
       [](const std::string& path) {
         writeIndex(path);
         // With pages of 4096 bytes, offset 12288 is the start of the fourth page, where its
         // header lies.
         overwrite(path, 3 * 4096, std::string(12, '\xA5'));
       },
       Code::Corrupt, ""},
      {"damaged rows",
       [](const std::string& path) {
         writeIndex(path);
         // The damage starts 1500 bytes into the seventh page and ends at 3500, so that page's
         // header and its neighbours stay whole.
         overwrite(path, 6 * 4096 + 1500, std::string(2000, '\xA5'));  // files' first leaf
       },
       Code::Corrupt, ""},
      {"cut short",
       [](const std::string& path) {
         writeIndex(path);
         std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
       },
       Code::Corrupt, ""},
  };
  for (const Refusal& c : cases) {
    // A fresh directory for each case, since createCompanion refuses a path where a file already
    // holds something.
    testing_support::TempDir dir("companion-");
    const std::string path = dir / "GAMES.DIX";
    c.make(path);
    // As a reader takes it: checked on opening, each value checked as it
    // is read.
    Database db;
    platform::Status status = openCompanion(path, Access::ReadOnly, db);
    // A refused file must leave the caller's handle closed, and an accepted one must leave it
    // open.
    EXPECT_EQ(db.isOpen(), status.ok()) << c.what;
    CompanionRows rows;
    // Damage that the check on opening lets pass may still come out here, so the expected code can
    // come from either step.
    if (status.ok()) status = readCompanion(db, rows);
    EXPECT_EQ(status.code(), c.code) << c.what << ": " << status.message();
    EXPECT_NE(status.message().find(c.message), std::string::npos)
        << c.what << ": " << status.message();
  }
}

}  // namespace
}  // namespace companion
