#pragma once
// A drive that holds one image at a time from a folder of floppy images,
// like an autoloader: the images are taken in name order, and the next one
// goes in at the disk reset after the current one was released. A packed
// file in the folder holds images of its own, taken in its place; a packed
// file of several images is a changer by itself.
//
// The folder is opened once, and everything in it is reached beneath that
// handle: each file is opened once, without following a link and without
// waiting (a fifo), when the changer reaches it, and read through that
// handle at every disk reset after; a label change replaces it beneath the
// handle too (see platform/media_host.h).

#include <memory>
#include <string>
#include <vector>

#include "media/changer_images.h"
#include "media/fat_drive.h"

namespace media {

/// A folder of images behind one drive letter.
class ImageChanger : public platform::Drive {
 public:
  /// Opens the folder; copies that a label change cut short left in it are
  /// removed (see ImageFolder::removeLeftoverCopies).
  ImageChanger(std::shared_ptr<platform::MediaHost> host, const std::string& folder);
  /// A changer over the images of the packed file `packed`; `path` is the
  /// packed file's host path (as the medium's source tells it).
  static std::unique_ptr<ImageChanger> forPackedFile(std::shared_ptr<platform::MediaHost> host,
                                                     std::shared_ptr<PackedFile> packed,
                                                     const std::string& path = "");

  /// True when `folder` is a folder of images: it holds at least one image,
  /// and every entry whose name does not begin with a dot is a regular file
  /// with an image extension (see isImageName), a symbolic link or a
  /// special file (a fifo, a device, a socket). Links and special files are
  /// not images: they are passed over, never opened or followed, so a label
  /// is never written through one. A folder with anything else in it is a
  /// directory to index as a disk.
  static bool isChangerFolder(platform::MediaHost& host, const std::string& folder);
  /// True for the names of image files of every kind (isDiskImageName).
  static bool isImageName(const std::string& name);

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
  /// The current image may go; the next reset inserts the one after it.
  void releaseMedium() override { released_ = true; }
  /// False once every image of the folder has been through the drive (an
  /// image added later, with a name after the last one, goes in at a reset).
  bool mediumPresent() override;
  std::vector<std::string> takeProblems() override;
  /// The source of the image in the drive.
  std::optional<platform::MediumSource> mediumSource() override;
  bool readMediumBytes(platform::ByteSink* image, platform::ByteSink* sectors) override;

  /// Name of the image in the drive ("DISK.IMG", "SET.ZIP/DISK2.IMG"), ""
  /// when none.
  const std::string& currentImage();
  /// The drive of the image in it, or nullptr.
  FatDrive* current();

 private:
  /// The names of image files in the folder, in name order, from `from` on.
  std::vector<std::string> imageNames(const std::string& from = "") const;
  void insertAfter(const ChangerImage* previous);

  explicit ImageChanger(std::shared_ptr<platform::MediaHost> host) : host_(std::move(host)) {}
  std::shared_ptr<platform::MediaHost> host_;
  std::string path_;                               // the folder's or the packed file's host path
  std::shared_ptr<platform::ImageFolder> folder_;  // none for a packed file's changer
  std::shared_ptr<PackedFile> packed_;             // the one file of a packed file's changer
  bool started_ = false;
  bool released_ = false;
  std::string image_;                 // "" once the folder is exhausted
  std::optional<ChangerImage> last_;  // the last image that was in the drive
  std::unique_ptr<FatDrive> drive_;
};

}  // namespace media
