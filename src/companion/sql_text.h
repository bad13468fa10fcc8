#pragma once
// SQL as the code writes it: a string literal, fixed when the program is
// built. No value from outside can become part of a statement; values go
// in through Statement's bind calls only.

#include <cstddef>

namespace companion {

class SqlText {
 public:
  template <size_t N>
  consteval SqlText(const char (&text)[N]) : text_(text) {}  // NOLINT: literals convert
  const char* c_str() const { return text_; }

 private:
  const char* text_;
};

}  // namespace companion
