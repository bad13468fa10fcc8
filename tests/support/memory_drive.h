#pragma once
// A drive held in memory: a tree of entries in a fixed directory order, a
// volume label and a free-space answer, with faults to inject for tests.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/drive.h"

namespace platform {

/// A disk that lives in memory; entries keep the order they were added in.
class MemoryDrive : public Drive {
 public:
  /// One directory entry with its content (files) or children (directories).
  struct Node {
    std::string name;  // as stored; shown upper-cased
    uint8_t attributes = kArchive;
    uint16_t date = 0x0021;
    uint16_t time = 0;
    std::string content;
    std::vector<std::unique_ptr<Node>> children;
    bool isDirectory() const { return attributes & kDirectory; }
  };

  MemoryDrive();

  /// Adds a file at `path` ("\\UTIL\\X.COM"); missing directories are made.
  Node& addFile(const std::string& path, const std::string& content = "",
                uint16_t date = 0x0021, uint16_t time = 0, uint8_t attributes = kArchive);
  /// Adds a directory at `path`; missing parents are made.
  Node& addDirectory(const std::string& path, uint8_t attributes = kDirectory);
  /// The node at `path`, or nullptr.
  Node* find(const std::string& path);
  /// The content of a file, or none.
  std::optional<std::string> contents(const std::string& path);

  // Settings and faults.
  std::optional<std::string> label;      // 11 characters when set
  DiskSpace space{2, 100, 512, 354};
  bool readOnly = false;                 // writes and label changes fail
  long writeLimit = -1;                  // bytes that may still be written, -1 = unlimited
  bool failClose = false;                // close of a written file fails
  bool present = true;                   // false: the changer is empty
  int resets = 0;                        // how often reset() was called
  int releases = 0;                      // how often releaseMedium() was called
  std::vector<std::string> problems;     // handed out once by takeProblems()

  void reset() override { ++resets; }
  bool diskSpace(DiskSpace& out) override;
  std::unique_ptr<DirectorySearch> findFirst(const std::string& pattern,
                                             uint8_t attributes) override;
  std::optional<std::string> findVolumeLabel() override { return label; }
  bool renameVolumeLabel(const std::string& newLabel) override;
  bool createVolumeLabel(const std::string& newLabel) override;
  std::unique_ptr<File> open(const std::string& path, OpenMode mode) override;
  bool removeFile(const std::string& path) override;
  bool renameFile(const std::string& from, const std::string& to) override;
  bool replaceFile(const std::string& from, const std::string& to) override;
  bool fileExists(const std::string& path) override;
  void releaseMedium() override { ++releases; }
  bool mediumPresent() override { return present; }
  std::vector<std::string> takeProblems() override { return std::exchange(problems, {}); }

 private:
  Node* parentOf(const std::string& path, std::string& leaf, bool create);
  Node root_;
};

/// A file whose bytes live in a string (reading) or go to one (writing).
class StringFile : public File {
 public:
  explicit StringFile(std::string content) : data_(std::move(content)) {}
  StringFile(std::string* sink, long* writeLimit, bool failClose)
      : sink_(sink), writeLimit_(writeLimit), failClose_(failClose) {}
  int getByte() override;
  size_t read(void* buffer, size_t n) override;
  bool writeBytes(const char* data, size_t n) override;
  bool close() override;

 private:
  std::string data_;
  size_t pos_ = 0;
  std::string* sink_ = nullptr;
  long* writeLimit_ = nullptr;
  bool failClose_ = false;
  bool closed_ = false;
};

}  // namespace platform
