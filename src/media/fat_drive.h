#pragma once
// A drive letter that reads a FAT12 or FAT16 file system from an image file,
// a block device or bytes in memory, with the selection rules of a DOS
// directory search.
//
// Damaged structures never stop the program: what can be read is shown,
// what cannot simply is not there. A directory cut short by the end of the
// medium or by a broken cluster chain ends early; an entry without a usable
// name is skipped; a subdirectory whose cluster is the root's or one of its
// ancestors' is listed, but it cannot be entered (its search finds nothing),
// so a walk of the tree always ends; a file whose chain breaks reads as far
// as its chain goes. A medium without a readable boot sector answers no
// disk space, as a drive without a formatted disk does. Each such finding
// is noted in problems(), in words, for whoever wants to show it.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "media/fat_directory.h"
#include "media/fat_volume.h"
#include "platform/drive.h"
#include "platform/media_host.h"

namespace media {

/// Opens the medium afresh; nullptr when there is none to open.
using FatSourceOpener = std::function<std::shared_ptr<FatSource>()>;

/// A drive whose medium is a FAT volume. Reads only: files cannot be
/// written, removed or renamed; only the volume label can be changed.
class FatDrive : public platform::Drive {
 public:
  explicit FatDrive(FatSourceOpener opener) : opener_(std::move(opener)) {}
  /// The drive for an image file (of any kind, see disk_image_file.h) or a
  /// block device at `hostPath`. `followLink` false: an image whose path
  /// ends in a symbolic link is refused.
  static std::unique_ptr<FatDrive> forHostPath(std::shared_ptr<platform::MediaHost> host,
                                               const std::string& hostPath, bool followLink = true);

  void reset() override;
  bool diskSpace(platform::DiskSpace& out) override;
  std::unique_ptr<platform::DirectorySearch> findFirst(const std::string& pattern,
                                                       uint8_t attributes) override;
  std::optional<std::string> findVolumeLabel() override;
  bool renameVolumeLabel(const std::string& label) override;
  bool createVolumeLabel(const std::string& label) override;
  std::unique_ptr<platform::File> open(const std::string& path, platform::OpenMode mode) override;
  bool removeFile(const std::string&) override { return false; }
  bool renameFile(const std::string&, const std::string&) override { return false; }
  bool replaceFile(const std::string&, const std::string&) override { return false; }
  bool fileExists(const std::string& path) override;
  bool nameTaken(const std::string& path) override;

  /// What was found damaged since the last reset, one line each.
  const std::vector<std::string>& problems() const { return problems_; }
  std::vector<std::string> takeProblems() override;
  /// The medium's origin (see FatSource::origin), with the drive's host
  /// path in front of its path.
  std::optional<platform::MediumSource> mediumSource() override;
  bool readMediumBytes(platform::ByteSink* image, platform::ByteSink* sectors) override;
  /// The host path the medium is read from, as mediumSource gives it.
  void setHostPath(std::string path) { hostPath_ = std::move(path); }
  /// True when the medium holds a FAT volume that can be read.
  bool mounted();
  /// True when the last attempt to bring the medium in was stopped by the
  /// user (see FatSource::interrupted).
  bool interrupted() const { return interrupted_; }

 private:
  /// A resolved directory: 0 for the root, else its first cluster.
  using DirectoryId = uint32_t;
  FatVolume* volume();
  const std::vector<FatEntry>* entriesOf(DirectoryId id);
  bool resolveDirectory(const std::vector<std::string>& parts, size_t count, DirectoryId& out);
  /// The entries of the directory holding the last of `parts`; none when
  /// `parts` is empty or that directory cannot be read.
  const std::vector<FatEntry>* parentEntries(const std::vector<std::string>& parts);
  const FatEntry* findEntry(const std::string& path, bool wantDirectory);
  /// Adds the boot sector's copy of the label, where the disk has one.
  void addLabelField(const std::string& label, std::vector<platform::Patch>& patches) const;
  void note(const std::string& problem);

  FatSourceOpener opener_;
  std::string hostPath_;
  bool opened_ = false;
  bool interrupted_ = false;
  std::shared_ptr<FatVolume> volume_;
  std::map<DirectoryId, std::vector<FatEntry>> directories_;
  std::vector<std::string> problems_;
  size_t reported_ = 0;  // problems_ before this were handed out already
};

/// An 11-character label made from `label`: cut or padded with blanks.
std::string padLabel(const std::string& label);

/// The current local date and time packed the DOS way (date high, time low).
uint32_t packedNow();

}  // namespace media
