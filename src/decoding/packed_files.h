#pragma once
// Floppy images packed in a .zip, .7z, .tar or .gz, read through libarchive
// in memory: nothing is unpacked to disk. A packed file holds images when
// its members have the names of image files (any kind, raw or a sector
// image); a .gz holds one image, whatever it is called. Limits keep a
// hostile file from filling the memory or the time (see platform/decoder.h);
// a file beyond any of them is refused as a whole, with a line that says
// why.

#include <string>
#include <vector>

#include "platform/decoder.h"

namespace decoding {

/// Lists the images in the packed file `file`, named `name`, handing those
/// met on the way to `keep` as Decoder::listPackedImages says.
platform::PackedListing listPackedImages(platform::ByteSource& file, const std::string& name,
                                         size_t keepBytes = 0,
                                         const platform::UnpackedImageSink& keep = {});

/// Unpacks the whole of `member` of the packed file `file` (named `name`)
/// into `out`; a Corrupt or TooLarge status, whose message says why, when
/// it cannot be found or would unpack too far. Data that fail to unpack
/// leave what came before the damage in `out`, with a Corrupt status.
platform::Status unpackImage(platform::ByteSource& file, const std::string& name,
                             const platform::PackedMember& member, std::vector<uint8_t>& out);

/// Unpacks several images in one reading, as Decoder::unpackImages says;
/// each member not handed to `keep` for want of room is left out, and
/// those the packed file no longer holds come with a Corrupt status.
void unpackImages(platform::ByteSource& file, const std::string& name,
                  const std::vector<platform::PackedMember>& members, size_t keepBytes,
                  const platform::UnpackedImageSink& keep);

}  // namespace decoding
