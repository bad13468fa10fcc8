#pragma once
// A drive held in memory: a tree of entries in a fixed directory order, a
// volume label and a free-space answer, with faults to inject for tests.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/drive.h"

namespace platform {

/// Thrown by a MemoryDrive at the change a test chose, as if the machine
/// had stopped there (a kill, a power loss).
struct PowerCut {};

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
    std::string synced;  // what the medium is sure to keep (see sync)
    /// How many holds (see FileHold) a running program has on the file;
    /// shared with the holds, which may outlive the entry.
    std::shared_ptr<int> holds = std::make_shared<int>(0);
    std::vector<std::unique_ptr<Node>> children;
    bool isDirectory() const { return attributes & kDirectory; }
  };

  MemoryDrive();

  /// Adds a file at `path` ("\\UTIL\\X.COM"); missing directories are made.
  Node& addFile(const std::string& path, const std::string& content = "", uint16_t date = 0x0021,
                uint16_t time = 0, uint8_t attributes = kArchive);
  /// Adds a directory at `path`; missing parents are made.
  Node& addDirectory(const std::string& path, uint8_t attributes = kDirectory);
  /// The node at `path`, or nullptr.
  Node* find(const std::string& path);
  /// The content of a file, or none.
  std::optional<std::string> contents(const std::string& path);

  // Settings and faults.
  std::optional<std::string> label;  // 11 characters when set
  DiskSpace space{2, 100, 512, 354};
  bool readOnly = false;              // writes and label changes fail
  long writeLimit = -1;               // bytes that may still be written, -1 = unlimited
  bool failClose = false;             // close of a written file fails
  bool present = true;                // false: the changer is empty
  int resets = 0;                     // how often reset() was called
  int releases = 0;                   // how often releaseMedium() was called
  std::vector<std::string> problems;  // handed out once by takeProblems()
  bool failSync = false;              // syncing a written file fails
  /// Paths held by symbolic links: never listed, opened, replaced or
  /// written through, but the name is taken.
  std::vector<std::string> links;

  // The changes made, one line each in order ("create X", "open X",
  // "sync X", "link X Y", "rename X Y", "replace X Y", "remove X",
  // "sync directory X"), and a power cut at one of them.
  std::vector<std::string> journal;
  /// Changes that may still be made; at the next one PowerCut is thrown.
  /// -1: never.
  long changesBeforeCut = -1;
  /// Run as a create, link, rename or replace begins, with its journal
  /// line (to make something happen on the disk at that moment).
  std::function<void(const std::string&)> beforeChange;
  /// What the medium keeps after a power cut: every file loses what was
  /// written to it since it was last synced.
  void loseUnsyncedData();
  std::vector<std::string> unreadDirectories;  // handed out once by takeUnreadDirectories()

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
  std::unique_ptr<File> createFile(const std::string& path) override;
  bool nameTaken(const std::string& path) override;
  /// Holds on an entry are counted in it (see Node::holds).
  std::unique_ptr<FileHold> holdFile(const std::string& path) override;
  /// Removes the file, journalled as "remove X", unless it is held.
  bool removeUnheldFile(const std::string& path) override;
  /// A medium in memory has no links: `to` becomes a copy of `from`.
  bool linkFile(const std::string& from, const std::string& to) override;
  bool syncDirectory(const std::string& path) override;
  void releaseMedium() override { ++releases; }
  bool mediumPresent() override { return present; }
  std::vector<std::string> takeProblems() override { return std::exchange(problems, {}); }
  std::vector<std::string> takeUnreadDirectories() override {
    return std::exchange(unreadDirectories, {});
  }

 private:
  Node* parentOf(const std::string& path, std::string& leaf, bool create);
  bool isLink(const std::string& path) const;
  /// Records one change, or cuts the power before it.
  void change(const std::string& what);
  std::unique_ptr<File> writerFor(Node& node, const std::string& path);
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
  bool sync() override { return !onSync || onSync(); }
  std::unique_ptr<FileHold> hold() override;
  size_t sizeHint() override { return sink_ ? 0 : data_.size(); }
  /// What sync does for a file written to a drive; none: it succeeds.
  std::function<bool()> onSync;
  /// Holds the entry whose count this is until the file is closed.
  void holdUntilClosed(std::shared_ptr<int> holds);

 private:
  std::string data_;
  size_t pos_ = 0;
  std::string* sink_ = nullptr;
  long* writeLimit_ = nullptr;
  bool failClose_ = false;
  bool closed_ = false;
  std::shared_ptr<int> holds_;          // of the entry a created file is
  std::unique_ptr<FileHold> openHold_;  // while it is open
};

/// One hold on an entry of a MemoryDrive.
class MemoryHold : public FileHold {
 public:
  explicit MemoryHold(std::shared_ptr<int> count) : count_(std::move(count)) { ++*count_; }
  ~MemoryHold() override { --*count_; }

 private:
  std::shared_ptr<int> count_;
};

}  // namespace platform
