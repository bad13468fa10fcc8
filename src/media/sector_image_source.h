#pragma once
// The medium of a sector image (ImageDisk, TeleDisk, CopyQM, ...): its
// sectors decoded once through libdsk into memory, in DOS order, and read
// from there by the FAT reader like a raw image.
//
// A write changes the image file through libdsk, where the format can be
// written back faithfully (ImageDisk, CopyQM, LDBS): the sectors are
// written into a copy beside the file, the copy is decoded again and must
// hold exactly what was meant, and only then does it replace the file. Any
// doubt leaves the file as it was and the write fails.

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "media/disk_image_kind.h"
#include "media/fat_source.h"
#include "media/libdsk_image.h"

namespace media {

/// A decoded sector image.
class SectorImageSource : public FatSource {
 public:
  /// Decodes the image file at `path`, whose bytes are `file`; an
  /// UnreadableFatSource when the decoder gives up on it.
  static std::shared_ptr<FatSource> forFile(const std::string& path, DiskImageKind kind,
                                            const std::vector<uint8_t>& file);
  /// Decodes an image held in memory (unpacked from a packed file); it is
  /// never written.
  static std::shared_ptr<FatSource> forBytes(const std::vector<uint8_t>& file, DiskImageKind kind);

  uint64_t size() const override { return size_; }
  size_t readAt(uint64_t offset, void* buffer, size_t n) override;
  bool writeAt(uint64_t offset, const void* data, size_t n) override;
  std::vector<std::string> notes() const override { return notes_; }
  const SectorGeometry& geometry() const { return geometry_; }

 private:
  SectorImageSource(DiskImageKind kind, DecodedSectorImage decoded);
  bool replaceFile(const std::vector<uint8_t>& changed, const std::vector<LogicalSector>& sectors,
                   mode_t mode);

  DiskImageKind kind_;
  SectorGeometry geometry_;
  std::shared_ptr<SharedRegion> sectors_;  // the decoder's, read in place
  size_t size_;
  std::vector<std::string> notes_;
  std::string path_;  // "" when there is no file to write back to
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

/// Reads a host file whole, when it is at most `limit` bytes; false when
/// it cannot be read or is larger.
bool readWholeFile(const std::string& path, size_t limit, std::vector<uint8_t>& out,
                   bool followLink = true);

}  // namespace media
