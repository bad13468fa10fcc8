/*
 * Makes a uniquely named folder and removes its whole tree on destruction. If creation fails, the
 * path stays empty and the destructor does nothing.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace testing_support {

namespace fs = std::filesystem;

TempDir::TempDir(const std::string& prefix, const std::string& parent) {
  std::error_code ec;
  const fs::path where = parent.empty() ? fs::temp_directory_path(ec) : fs::path(parent);
  std::string pattern = (where / (prefix + "XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  // mkdtemp replaces the six X's in place, so it needs a writable, terminated buffer.
  buffer.push_back('\0');
  if (mkdtemp(buffer.data())) path_ = buffer.data();
}

TempDir::~TempDir() {
  if (path_.empty()) return;
  std::error_code ec;
  const auto open = fs::perms::owner_all;
  fs::permissions(path_, open, fs::perm_options::add, ec);
  // Each directory is opened up before the walk goes into it.
  for (auto it = fs::recursive_directory_iterator(
           path_, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code entry;
    // Setting permissions follows links, which could alter something outside the folder.
    if (it->is_symlink(entry)) continue;
    if (it->is_directory(entry)) fs::permissions(it->path(), open, fs::perm_options::add, entry);
  }
  // Errors go to `ec`, so the destructor does not throw over them.
  fs::remove_all(path_, ec);
}

}  // namespace testing_support
