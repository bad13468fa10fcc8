#pragma once
// A file's bytes in memory, for the formats that are decoded whole.

#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/platform.h"

namespace platform {

/// The bytes of a file read whole.
struct FileBytes {
  std::unique_ptr<char[]> data;
  size_t size = 0;
  std::string_view view() const { return {data.get(), size}; }
};

/// Every byte left to read from `in` (up to where a read fails).
FileBytes readToEnd(File& in);

}  // namespace platform
