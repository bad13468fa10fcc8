/*
 * Carries out each decoder operation directly in the calling process. Sector images are first
 * staged in a memory file, because the functions that handle them take a path; packed files and
 * archives are read straight from the caller's source, under a UTF-8 locale held for the length of
 * the call. No state is kept between calls.
 */
#include "decoding/in_process_decoder.h"

#include <algorithm>

#include "decoding/packed_files.h"
#include "decoding/sector_images.h"
#include "decoding/zip_stream.h"
#include "host/memory_file.h"
#include "host/utf8_locale.h"

namespace decoding {

using platform::Status;

platform::DecodedSectorImage InProcessDecoder::decode(const std::vector<uint8_t>& image,
                                                      platform::DiskImageKind kind) {
  host::MemoryFile staged(image);
  if (staged.path().empty()) {
    platform::DecodedSectorImage out;
    out.failure = "it cannot be handed to the decoder";
    return out;
  }
  return decodeSectorImageAt(staged.path(), kind);
}

Status InProcessDecoder::write(const std::vector<uint8_t>& image, platform::DiskImageKind kind,
                               const platform::SectorGeometry& geometry,
                               const std::vector<platform::LogicalSector>& sectors,
                               std::vector<uint8_t>& rewritten) {
  // Emptied first, so the early failures below do not leave a caller's old bytes looking like a
  // result.
  rewritten.clear();
  host::MemoryFile staged(image);
  if (staged.path().empty()) {
    return Status(Status::Code::Failed, "the image cannot be handed to the writer");
  }
  std::string why = writeSectorImageAt(staged.path(), kind, geometry, sectors);
  if (!why.empty()) return Status(Status::Code::Failed, why);
  // The writer worked on the staged file through its path, so the new image is read back from
  // there, within the size limit.
  if (!staged.read(platform::kMaxSectorImageFile, rewritten)) {
    return Status(Status::Code::Failed, "the written image cannot be read");
  }
  return Status();
}

platform::PackedListing InProcessDecoder::listPackedImages(
    platform::ByteSource& file, const std::string& name, size_t keepBytes,
    const platform::UnpackedImageSink& keep) {
  host::ThreadUtf8Locale utf8;
  // The namespace is spelled out because the bare name would find this method first and call it
  // again without end.
  return decoding::listPackedImages(file, name, keepBytes, keep);
}

void InProcessDecoder::unpackImages(platform::ByteSource& file, const std::string& name,
                                    const std::vector<platform::PackedMember>& members,
                                    size_t keepBytes, const platform::UnpackedImageSink& keep) {
  host::ThreadUtf8Locale utf8;
  // The list is the caller's and const, so a copy is sorted. The single forward pass needs rising
  // indexes: members 7 and 2 must be asked for as 2 and 7, or 2 would be reported missing.
  std::vector<platform::PackedMember> inOrder = members;
  std::sort(inOrder.begin(), inOrder.end(),
            [](const auto& x, const auto& y) { return x.index < y.index; });
  decoding::unpackImages(file, name, inOrder, keepBytes, keep);
}

Status InProcessDecoder::unpackImage(platform::ByteSource& file, const std::string& name,
                                     const platform::PackedMember& member,
                                     std::vector<uint8_t>& out) {
  // A named object, so the locale lasts until the call below has returned; a temporary would end
  // on this line.
  host::ThreadUtf8Locale utf8;
  return decoding::unpackImage(file, name, member, out);
}

platform::StreamWalk InProcessDecoder::walkZipLocalHeaders(platform::ByteSource& archive,
                                                           uint64_t start, size_t room) {
  // In the C locale libarchive drops a name with a byte above 127.
  host::ThreadUtf8Locale utf8;
  return decoding::walkZipLocalHeaders(archive, start, room);
}

}  // namespace decoding
