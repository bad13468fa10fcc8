#pragma once
// The decoder run in the calling process, without a process of its own:
// what the decoder process runs for each request, and what the fuzz
// targets and the tests that drive the outside libraries directly use. A
// program that reads hostile files uses the decoder process instead
// (host/decoder_process.h).

#include "platform/decoder.h"

namespace decoding {

class InProcessDecoder : public platform::Decoder {
 public:
  platform::DecodedSectorImage decode(const std::vector<uint8_t>& image,
                                      platform::DiskImageKind kind) override;
  platform::Status write(const std::vector<uint8_t>& image, platform::DiskImageKind kind,
                         const platform::SectorGeometry& geometry,
                         const std::vector<platform::LogicalSector>& sectors,
                         std::vector<uint8_t>& rewritten) override;
  platform::PackedListing listPackedImages(platform::ByteSource& file, const std::string& name,
                                           size_t keepBytes,
                                           const platform::UnpackedImageSink& keep) override;
  platform::Status unpackImage(platform::ByteSource& file, const std::string& name,
                               const platform::PackedMember& member,
                               std::vector<uint8_t>& out) override;
  void unpackImages(platform::ByteSource& file, const std::string& name,
                    const std::vector<platform::PackedMember>& members, size_t keepBytes,
                    const platform::UnpackedImageSink& keep) override;
  platform::StreamWalk walkZipLocalHeaders(platform::ByteSource& archive, uint64_t start,
                                           size_t room) override;
};

}  // namespace decoding
