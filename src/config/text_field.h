#pragma once
// Copying a text into one of the record's fixed, zero-terminated buffers.

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace config {

/// Sets a buffer of N bytes to `text`, cut to N - 1 characters, zero-filled.
template <size_t N>
void setText(std::array<char, N>& field, std::string_view text) {
  field.fill(0);
  std::memcpy(field.data(), text.data(), std::min(text.size(), N - 1));
}

}  // namespace config
