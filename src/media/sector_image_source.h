#pragma once
// The medium of a sector image (ImageDisk, TeleDisk, CopyQM, ...): its
// sectors decoded once by the host's decoder (platform/sector_codec.h) into
// memory, in DOS order, and read from there by the FAT reader like a raw
// image.
//
// A write changes the image file through the decoder, where the format can
// be written back faithfully (ImageDisk, CopyQM, LDBS): all the sectors of
// one change are written at once into a copy of the file's bytes that only
// the decoder can reach; the bytes it gives back are decoded again and must
// hold exactly what was meant, and only then do they replace the file (see
// platform/image_file.h). Any doubt leaves the file as it was and the
// write fails.

#include <memory>
#include <string>
#include <vector>

#include "media/fat_source.h"
#include "platform/disk_image_kind.h"
#include "platform/media_host.h"
#include "platform/sector_codec.h"

namespace media {

/// A decoded sector image.
class SectorImageSource : public FatSource {
 public:
  /// Decodes the held image file `file`, whose bytes are `bytes`; an
  /// UnreadableFatSource when the decoder gives up on it.
  static std::shared_ptr<FatSource> forFile(std::shared_ptr<platform::MediaHost> host,
                                            std::shared_ptr<platform::ImageFile> file,
                                            platform::DiskImageKind kind,
                                            const std::vector<uint8_t>& bytes);
  /// Decodes an image held in memory (unpacked from a packed file); it is
  /// never written.
  static std::shared_ptr<FatSource> forBytes(std::shared_ptr<platform::MediaHost> host,
                                             const std::vector<uint8_t>& file,
                                             platform::DiskImageKind kind);

  uint64_t size() const override { return size_; }
  size_t readAt(uint64_t offset, void* buffer, size_t n) override;
  bool writeAt(uint64_t offset, const void* data, size_t n) override;
  bool writePatches(const std::vector<platform::Patch>& patches) override;
  std::vector<std::string> notes() const override { return notes_; }
  const platform::SectorGeometry& geometry() const { return geometry_; }
  /// Its kind ("ImageDisk image"); the size of its file when it has one.
  std::optional<platform::MediumSource> origin() const override;
  /// The file's bytes (there must be a file) and the decoded sectors; the
  /// sectors of an image that lacks some (see notes()) are not its own, and
  /// are refused.
  bool readOriginBytes(platform::ByteSink* image, platform::ByteSink* sectors) override;

 private:
  SectorImageSource(std::shared_ptr<platform::MediaHost> host, platform::DiskImageKind kind,
                    platform::DecodedSectorImage decoded);

  std::shared_ptr<platform::MediaHost> host_;  // whose decoder writes the image back

  platform::DiskImageKind kind_;
  platform::SectorGeometry geometry_;
  std::shared_ptr<uint8_t> sectors_;  // the decoder's, read in place
  size_t size_;
  std::vector<std::string> notes_;
  std::shared_ptr<platform::ImageFile> file_;  // none when there is no file to write back to
};

}  // namespace media
