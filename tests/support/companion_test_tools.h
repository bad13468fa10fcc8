#pragma once
// Running the sqlite3 shell on a database file, as a user (or someone
// making a hostile file) would.

#include <string>

#include "support/fat_test_tools.h"

namespace companion_test {

inline bool haveSqliteShell() { return fat_test::run("command -v sqlite3"); }

/// Runs `sql` in the sqlite3 shell on the file at `path`; true on status 0.
inline bool sqliteShell(const std::string& path, const std::string& sql) {
  return fat_test::run("sqlite3 -bail " + fat_test::q(path) + " " + fat_test::q(sql));
}

/// What the shell prints for `sql` on the file at `path`, read-only.
inline std::string sqliteShellOutput(const std::string& path, const std::string& sql) {
  return fat_test::capture("sqlite3 -readonly -bail " + fat_test::q(path) + " " + fat_test::q(sql));
}

}  // namespace companion_test
