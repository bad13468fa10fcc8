#pragma once
// The decoder process's work: requests read from the program one after the
// other and answered, until the program goes. The bytes of a sector image
// come with its request and are put where libdsk finds them by name; those
// of a packed file or an archive are asked for as they are read.

#include <cstdint>
#include <string>
#include <vector>

#include "host/frame_channel.h"

namespace decoding {

/// Files that libdsk opens by name, apart from any real file.
class ImageFiles {
 public:
  virtual ~ImageFiles() = default;
  /// A file holding `bytes`; the name that opens it.
  virtual std::string put(const std::vector<uint8_t>& bytes) = 0;
  /// The bytes of the file `name` as they are now, at most `limit`.
  virtual bool take(const std::string& name, size_t limit, std::vector<uint8_t>& out) = 0;
  /// Removes every file.
  virtual void clear() = 0;
};

/// Answers the requests of `channel` until its input ends (0) or a request
/// makes no sense (2).
int serveDecoderRequests(host::FrameChannel& channel, ImageFiles& files);

}  // namespace decoding
