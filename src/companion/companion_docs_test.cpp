// The example queries of docs/companion-index.md, run with the sqlite3
// shell on an index written here: each must run as the page shows it, on a
// file opened read-only.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "companion/companion_file.h"
#include "companion/companion_store.h"
#include "support/companion_test_rows.h"
#include "support/companion_test_tools.h"
#include "support/temp_dir.h"

namespace companion {
namespace {

/// The ```sql blocks of the page.
std::vector<std::string> sqlBlocks(const std::string& page) {
  std::vector<std::string> blocks;
  std::istringstream lines(page);
  std::string line;
  std::string* block = nullptr;
  while (std::getline(lines, line)) {
    if (line == "```sql") {
      block = &blocks.emplace_back();
    } else if (line == "```") {
      block = nullptr;
    } else if (block) {
      *block += line + "\n";
    }
  }
  return blocks;
}

TEST(CompanionDocs, TheExampleQueriesRun) {
  if (!companion_test::haveSqliteShell()) GTEST_SKIP() << "no sqlite3 shell";
  const char* source = std::getenv("DRAVENTO_SOURCE_DIR");
  ASSERT_TRUE(source);
  std::ifstream in(std::string(source) + "/docs/companion-index.md");
  std::stringstream page;
  page << in.rdbuf();
  const std::vector<std::string> blocks = sqlBlocks(page.str());
  ASSERT_GE(blocks.size(), 5u);

  testing_support::TempDir dir("companion-docs-");
  const std::string path = dir / "GAMES.DIX";
  {
    Database db;
    ASSERT_TRUE(createCompanion(path, db).ok());
    CompanionRows rows = companion_test::sampleRows();
    FileRow copy = rows.files[1];  // COPYRIGHT.txt once more, on the other disk
    copy.disk = 2;
    copy.number = 2;
    rows.files.push_back(copy);
    ASSERT_TRUE(writeCompanion(db, rows).ok());
  }
  std::string all;
  for (const std::string& sql : blocks) {
    EXPECT_TRUE(
        fat_test::run("sqlite3 -readonly -bail " + fat_test::q(path) + " " + fat_test::q(sql)))
        << sql;
    all += companion_test::sqliteShellOutput(path, sql);
  }
  // The duplicate (3 bytes, one copy too many), where its copies are, and
  // the files of GAMES 1.
  EXPECT_NE(all.find("a9993e364706816aba3e25717850c26c9cd0d89d|3|2|3\n"), std::string::npos) << all;
  EXPECT_NE(all.find("TOOLS      |\\DOCS|COPYRIGHT.txt \xE2\x98\xBA\n"), std::string::npos) << all;
  EXPECT_NE(all.find("|GAME|EXE|game.exe||\n"), std::string::npos) << all;
}

}  // namespace
}  // namespace companion
