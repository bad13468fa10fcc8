#pragma once
// A medium that could not be brought in at all: a sector image the decoder
// gave up on, a packed file that was refused. It holds no bytes; its notes
// say why, and the drive reports them as it reports a damaged disk.

#include <string>
#include <vector>

#include "media/fat_source.h"

namespace media {

/// No bytes, only the reasons why.
class UnreadableFatSource : public FatSource {
 public:
  explicit UnreadableFatSource(std::vector<std::string> notes) : notes_(std::move(notes)) {}
  uint64_t size() const override { return 0; }
  size_t readAt(uint64_t, void*, size_t) override { return 0; }
  bool writeAt(uint64_t, const void*, size_t) override { return false; }
  std::vector<std::string> notes() const override { return notes_; }

 private:
  std::vector<std::string> notes_;
};

}  // namespace media
