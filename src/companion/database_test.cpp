/*
 * Checks the Database, Statement and Transaction wrappers against real SQLite databases, in memory
 * and in a temporary directory. Most tests build a small table t with a key and a text, then use
 * insert() and rowCount() to see what a connection accepts and what is left afterwards. Refusals
 * are judged by their Status code, and by the message where the wording matters to a caller.
 */
#include "companion/database.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace companion {
namespace {

using Code = platform::Status::Code;

Database inMemoryWithTable() {
  Database db;
  EXPECT_TRUE(Database::openInMemory(db).ok());
  EXPECT_TRUE(db.execute("CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT)").ok());
  return db;
}

// Answers the Status instead of checking it, because several tests expect the insertion to be
// refused.
platform::Status insert(Database& db, int64_t key, std::string_view value) {
  Statement s;
  if (platform::Status status = db.prepare("INSERT INTO t (k, v) VALUES (?, ?)", s); !status.ok())
    return status;
  s.bindInteger(1, key);
  s.bindText(2, value);
  return s.run();
}

int64_t rowCount(Database& db) {
  Statement s;
  EXPECT_TRUE(db.prepare("SELECT count(*) FROM t", s).ok());
  // A count that cannot be read gives -1, which no expected count equals.
  return s.step() ? s.integer(0) : -1;
}

TEST(Database, ValuesAreBoundNeverPartOfTheStatement) {
  Database db = inMemoryWithTable();
  // Written into the SQL itself, this text would close the quoted value and drop the table. Bound
  // as a value, it is stored and found again character for character.
  const std::string hostile = "x'); DROP TABLE t; --";
  ASSERT_TRUE(insert(db, 1, hostile).ok());
  Statement s;
  ASSERT_TRUE(db.prepare("SELECT v FROM t WHERE v = ?", s).ok());
  s.bindText(1, hostile);
  ASSERT_TRUE(s.step());
  EXPECT_EQ(s.text(0), hostile);
  EXPECT_EQ(s.type(0), ColumnType::Text);
  EXPECT_FALSE(s.step());
  // step() answers false both at the end of the rows and on an error; only the status tells which
  // it was.
  EXPECT_TRUE(s.status().ok());
  EXPECT_EQ(rowCount(db), 1);
}

TEST(Database, FailuresComeBackAsStatus) {
  Database db = inMemoryWithTable();
  ASSERT_TRUE(insert(db, 1, "a").ok());
  const platform::Status twice = insert(db, 1, "b");
  EXPECT_EQ(twice.code(), Code::Failed);
  EXPECT_NE(twice.message().find("UNIQUE constraint failed"), std::string::npos) << twice.message();
  Statement s;
  // A table that does not exist is noticed when the statement is prepared, before any step.
  EXPECT_EQ(db.prepare("SELECT nothing FROM nowhere", s).code(), Code::Failed);
  // No value may exceed a megabyte.
  EXPECT_EQ(insert(db, 2, std::string(size_t{1} << 21, 'x')).code(), Code::TooLarge);
}

TEST(Database, TransactionKeepsAllOrNothing) {
  Database db = inMemoryWithTable();
  {
    Transaction t(db);
    ASSERT_TRUE(t.began().ok());
    ASSERT_TRUE(insert(db, 1, "a").ok());
  }  // not committed: rolled back
  EXPECT_EQ(rowCount(db), 0);
  {
    // This also shows that the first transaction really ended: SQLite refuses a BEGIN inside an
    // open one, and the commit would then fail.
    Transaction t(db);
    ASSERT_TRUE(insert(db, 1, "a").ok());
    ASSERT_TRUE(insert(db, 2, "b").ok());
    EXPECT_TRUE(t.commit().ok());
  }
  EXPECT_EQ(rowCount(db), 2);
}

TEST(Database, FilesOpenAsAsked) {
  testing_support::TempDir dir("database-");
  const std::string path = dir / "T.DIX";
  Database db;
  EXPECT_EQ(Database::open(path, Access::ReadOnly, db).code(), Code::IoError);  // none there
  ASSERT_TRUE(Database::open(path, Access::CreateNew, db).ok());
  ASSERT_TRUE(db.execute("CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT)").ok());
  ASSERT_TRUE(insert(db, 1, "kept").ok());
  // Closes the file, so that the following opens start from what is on disk.
  db = Database();

  const platform::Status again = Database::open(path, Access::CreateNew, db);
  EXPECT_EQ(again.code(), Code::Failed);
  EXPECT_EQ(again.message(), "the file exists already and holds a database");
  // The refused CreateNew must have left the file alone, so its one row is still found.
  ASSERT_TRUE(Database::open(path, Access::ReadOnly, db).ok());
  EXPECT_EQ(rowCount(db), 1);
  EXPECT_EQ(insert(db, 2, "no").code(), Code::IoError);  // read-only
  // The move into db closes the read-only connection and puts the writable one in its place.
  ASSERT_TRUE(Database::open(path, Access::ReadWrite, db).ok());
  EXPECT_TRUE(insert(db, 2, "yes").ok());
  EXPECT_EQ(rowCount(db), 2);

  std::ofstream(dir / "TEXT.DIX") << "not a database, but long enough to have a header of one.\n"
                                  << std::string(200, 'x');
  // SQLite reads a file only when it is first asked about it.
  ASSERT_TRUE(Database::open(dir / "TEXT.DIX", Access::ReadOnly, db).ok());
  Statement s;
  // Preparing a query on the schema makes SQLite read the header, which is where the wrong content
  // is noticed.
  const platform::Status text = db.prepare("SELECT count(*) FROM sqlite_schema", s);
  EXPECT_EQ(text.code(), Code::Corrupt);
  EXPECT_EQ(text.message(), "file is not a database");
}

TEST(Database, BytesMakeTheSameDatabase) {
  Database db = inMemoryWithTable();
  ASSERT_TRUE(insert(db, 1, "one").ok());
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(db.toBytes(bytes).ok());
  // 512 bytes is the smallest page SQLite uses, so a database with a table cannot take less.
  ASSERT_GE(bytes.size(), 512u);
  // The header text is 16 bytes long with its closing NUL; the 15 before it are compared.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 15), "SQLite format 3");

  Database copy;
  ASSERT_TRUE(Database::fromBytes(bytes, Access::ReadOnly, copy).ok());
  EXPECT_EQ(rowCount(copy), 1);
  EXPECT_EQ(insert(copy, 2, "no").code(), Code::IoError);
  // The same bytes are loaded a second time, so the count of 2 below is the one row they hold plus
  // the new one.
  ASSERT_TRUE(Database::fromBytes(bytes, Access::ReadWrite, copy).ok());
  EXPECT_TRUE(insert(copy, 2, "grows").ok());
  EXPECT_EQ(rowCount(copy), 2);
  EXPECT_EQ(rowCount(db), 1);  // a copy: the first is as it was

  Database empty;
  ASSERT_TRUE(Database::openInMemory(empty).ok());
  // The vector still holds the bytes of the first database, so it is empty afterwards only if
  // toBytes clears it.
  EXPECT_TRUE(empty.toBytes(bytes).ok());
  EXPECT_TRUE(bytes.empty());
}

}  // namespace
}  // namespace companion
