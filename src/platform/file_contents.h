#pragma once
// A file's bytes in memory, for the formats that are decoded whole.

#include <string>

#include "platform/platform.h"

namespace platform {

/// Every byte left to read from `in` (up to where a read fails).
std::string readToEnd(File& in);

}  // namespace platform
