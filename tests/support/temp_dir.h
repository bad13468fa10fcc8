#pragma once
// A temporary directory for tests that work on the host file system.

#include <string>

namespace testing_support {

/// A fresh directory, removed with everything in it at the end; what a test
/// made unreadable or unwritable in it is opened up first, so that nothing
/// is left behind. Links in it are removed, never followed.
class TempDir {
 public:
  /// Made in `parent` (the system's temporary directory when empty), named
  /// `prefix` and six random characters; path() is empty when it could not
  /// be made.
  explicit TempDir(const std::string& prefix = "dravento-", const std::string& parent = "");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  /// The path of `name` in the directory.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace testing_support
