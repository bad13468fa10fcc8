/*
 * Stands in front of another Drive and hands it each call with arguments and result unchanged,
 * keeping no state but the shared pointer to it. A test keeps its own pointer to the target, sets
 * it up there, and gives the code under test the wrapper. An override sees just the calls that
 * come through the wrapper: when the target's removeUnheldFile calls its own removeFile, an
 * overridden removeFile here does not run.
 */
#pragma once
// A drive that passes every call on, for tests that inject faults.

#include <memory>
#include <string>
#include <vector>

#include "platform/drive.h"

namespace platform {

/// Passes every call to a drive that someone else also holds; subclasses
/// override single calls to inject faults.
class ForwardingDrive : public Drive {
 public:
  // The target must not be null, as the methods dereference it unchecked. Sharing it keeps it
  // alive while either holder remains.
  explicit ForwardingDrive(std::shared_ptr<Drive> target) : d_(std::move(target)) {}
  void reset() override { d_->reset(); }
  bool diskSpace(DiskSpace& o) override { return d_->diskSpace(o); }
  std::unique_ptr<DirectorySearch> findFirst(const std::string& p, uint8_t a) override {
    return d_->findFirst(p, a);
  }
  std::optional<std::string> findVolumeLabel() override { return d_->findVolumeLabel(); }
  bool renameVolumeLabel(const std::string& l) override { return d_->renameVolumeLabel(l); }
  bool createVolumeLabel(const std::string& l) override { return d_->createVolumeLabel(l); }
  std::unique_ptr<File> open(const std::string& p, OpenMode m) override { return d_->open(p, m); }
  bool removeFile(const std::string& p) override { return d_->removeFile(p); }
  bool renameFile(const std::string& a, const std::string& b) override {
    return d_->renameFile(a, b);
  }
  bool replaceFile(const std::string& a, const std::string& b) override {
    return d_->replaceFile(a, b);
  }
  bool fileExists(const std::string& p) override { return d_->fileExists(p); }
  std::unique_ptr<File> createFile(const std::string& p) override { return d_->createFile(p); }
  bool nameTaken(const std::string& p) override { return d_->nameTaken(p); }
  std::unique_ptr<FileHold> holdFile(const std::string& p) override { return d_->holdFile(p); }
  bool removeUnheldFile(const std::string& p) override { return d_->removeUnheldFile(p); }
  bool linkFile(const std::string& a, const std::string& b) override { return d_->linkFile(a, b); }
  bool syncDirectory(const std::string& p) override { return d_->syncDirectory(p); }
  void releaseMedium() override { d_->releaseMedium(); }
  bool mediumPresent() override { return d_->mediumPresent(); }
  std::optional<MediumSource> mediumSource() override { return d_->mediumSource(); }
  bool readMediumBytes(ByteSink* image, ByteSink* sectors) override {
    return d_->readMediumBytes(image, sectors);
  }
  std::vector<std::string> takeProblems() override { return d_->takeProblems(); }
  std::vector<std::string> takeUnreadDirectories() override { return d_->takeUnreadDirectories(); }

 protected:
  // Open to subclasses, so an override can fail some calls and still pass the others to the
  // target.
  std::shared_ptr<Drive> d_;
};

}  // namespace platform
