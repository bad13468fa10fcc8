#pragma once
// The drive and file half of a platform: DOS names are routed to devices,
// to the drive behind their letter, or to the host's working directory.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/drive.h"
#include "platform/platform.h"

namespace platform {

/// Makes the drive for a letter, or nullptr when the letter names no drive.
using DriveFactory = std::function<std::unique_ptr<Drive>(char letter)>;

/// Splits a DOS name into its drive letter (upper case, 0 when none) and the
/// rest, in which "NAME." stands for NAME (a host path beginning with "/"
/// stays as it is).
struct DosName {
  char drive = 0;
  std::string rest;
  static DosName parse(const std::string& name);
};

/// Implements the drive and file services on top of a table of Drive objects;
/// keyboard, screen, clock and the rest are left to the concrete platform.
class RoutedPlatform : public Platform {
 public:
  /// `factory` is asked for each letter at the first use and after every reset.
  /// `host` serves names without a drive letter (nullptr: such names fail).
  RoutedPlatform(DriveFactory factory, std::unique_ptr<Drive> host);

  void resetDisks() override;
  /// A drive that answers no disk space, or 0xFFFF sectors a cluster (DOS's
  /// answer for a drive it cannot read), gives a failure that driveTrouble
  /// words.
  DriveSpace diskSpace(char drive) override;
  Found findFirst(const std::string& pattern, uint8_t attributes) override;
  std::optional<std::string> findVolumeLabel(char drive) override;
  bool renameVolumeLabel(char drive, const std::string& label) override;
  bool createVolumeLabel(char drive, const std::string& label) override;
  void releaseMedium(char drive) override;
  bool mediumPresent(char drive) override;
  std::optional<MediumSource> mediumSource(char drive) override;
  bool readMediumBytes(char drive, ByteSink* image, ByteSink* sectors) override;
  std::unique_ptr<File> open(const std::string& name, OpenMode mode) override;
  bool removeFile(const std::string& name) override;
  bool renameFile(const std::string& from, const std::string& to) override;
  bool replaceFile(const std::string& from, const std::string& to) override;
  bool fileExists(const std::string& name) override;
  std::unique_ptr<File> createFile(const std::string& name) override;
  bool nameTaken(const std::string& name) override;
  std::unique_ptr<FileHold> holdFile(const std::string& name) override;
  bool removeUnheldFile(const std::string& name) override;
  bool linkFile(const std::string& from, const std::string& to) override;
  bool syncDirectory(const std::string& name) override;

 protected:
  /// The device behind "CON:" and "PRN:" (upper case, colon included).
  virtual std::unique_ptr<File> openDevice(const std::string& device, OpenMode mode) = 0;
  /// For a drive whose disk space cannot be had: what stands behind the
  /// letter and why it cannot be read (see DriveSpace::status). Nothing to
  /// say here; a platform that maps letters to host paths says more.
  virtual std::string driveTrouble(char) { return ""; }
  /// The drive for a letter, or nullptr.
  Drive* driveAt(char letter);
  /// Looks the letter up again at its next use.
  void forgetDrive(char letter);
  void setHostDrive(std::unique_ptr<Drive> host) { host_ = std::move(host); }

 private:
  Drive* driveFor(const DosName& name);
  DriveFactory factory_;
  std::unique_ptr<Drive> host_;
  std::array<std::unique_ptr<Drive>, 26> drives_;
  std::array<bool, 26> resolved_{};
};

}  // namespace platform
