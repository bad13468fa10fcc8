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
  /// `interrupted`: the user stopped the bringing in (see FatSource).
  explicit UnreadableFatSource(std::vector<std::string> notes, bool interrupted = false)
      : notes_(std::move(notes)), interrupted_(interrupted) {}
  uint64_t size() const override { return 0; }
  size_t readAt(uint64_t, void*, size_t) override { return 0; }
  bool writeAt(uint64_t, const void*, size_t) override { return false; }
  std::vector<std::string> notes() const override { return notes_; }
  bool interrupted() const override { return interrupted_; }

 private:
  std::vector<std::string> notes_;
  bool interrupted_;
};

}  // namespace media
