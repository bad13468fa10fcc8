#pragma once
// The medium behind one image file, whatever its kind: a raw image (or a
// block device) read in place, a sector image decoded through libdsk, an
// image unpacked from a packed file into memory.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/fat_source.h"
#include "media/packed_images.h"

namespace media {

using MediaHostPtr = std::shared_ptr<platform::MediaHost>;

/// Opens the image file or block device at `path` afresh (see
/// MediaHost::openImage) and reads it as openDiskImage does. nullptr when
/// the path cannot be opened (or, with `followLink` false, is a symbolic
/// link).
std::shared_ptr<FatSource> openDiskImageFile(const MediaHostPtr& host, const std::string& path,
                                             bool followLink = true);

/// The medium in the held image file (or block device) `file`, read
/// through it: a raw image in place, a sector image decoded, a packed
/// file's first image unpacked. A file that cannot be read as an image
/// gives a medium whose notes say why.
/// Sector images are decoded by the host's decoder.
std::shared_ptr<FatSource> openDiskImage(const MediaHostPtr& host,
                                         const std::shared_ptr<platform::ImageFile>& file);

/// The medium of an image named `name` whose file bytes are `bytes`
/// (unpacked from a packed file); it is never written.
std::shared_ptr<FatSource> openImageBytes(const MediaHostPtr& host, const std::string& name,
                                          std::vector<uint8_t> bytes);

/// The medium of `member` of the packed file `file`.
std::shared_ptr<FatSource> openPackedMember(const MediaHostPtr& host,
                                            const std::shared_ptr<platform::ImageFile>& file,
                                            const PackedMember& member);
/// The same, of the packed file at `path`.
std::shared_ptr<FatSource> openPackedMember(const MediaHostPtr& host, const std::string& path,
                                            const PackedMember& member);
/// The medium of image `position` of the held packed file `packed`,
/// unpacked through `host` unless it was kept (see PackedFile::image for
/// `once`).
std::shared_ptr<FatSource> openPackedImage(const MediaHostPtr& host, PackedFile& packed,
                                           size_t position, bool once = false);

/// True when the held file is a packed file, by its contents or its name.
bool isPackedFile(const platform::ImageFile& file);

/// The note for a packed file that holds no image.
extern const char* const kNoImageInPackedFile;

}  // namespace media
