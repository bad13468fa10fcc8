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

/// Lists the images in the packed file `file`, named `name`.
platform::PackedListing listPackedImages(platform::ByteSource& file, const std::string& name);

/// Unpacks the whole of `member` of the packed file `file` (named `name`)
/// into `out`; a Corrupt or TooLarge status, whose message says why, when
/// it cannot be found or would unpack too far. Data that fail to unpack
/// leave what came before the damage in `out`, with a Corrupt status.
platform::Status unpackImage(platform::ByteSource& file, const std::string& name,
                             const platform::PackedMember& member, std::vector<uint8_t>& out);

}  // namespace decoding
