#pragma once
// The one printf of the programs: every formatted text, on the screen, in
// a listing, a page of columns or a file name, is made here.

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#define DRAVENTO_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))

namespace platform {

/// Which arguments of a call are screen codes: bit i for argument i.
using CodeArguments = uint64_t;

/// Told where the data lies in a formatted text: the text of every %s and
/// the character of every %c with their padding, except the screen codes
/// of the program's (platform/screen_code.h), which are the program's own
/// like the format's text and numbers.
class DataMarker {
 public:
  /// Bytes [start, end) of the text are data.
  virtual void markData(size_t start, size_t end) = 0;

 protected:
  ~DataMarker() = default;
};

/// The bytes a format appends to: a run that grows at its end.
class FormatTarget {
 public:
  size_t size() const { return size_; }
  const char* data() const { return data_; }
  std::string_view view() const { return {data_, size_}; }
  /// Room for `n` more bytes after those there; commit() counts them in.
  char* room(size_t n) { return capacity_ - size_ >= n ? data_ + size_ : grow(n); }
  void commit(size_t n) { size_ += n; }
  /// How many bytes fit after those there before it must grow.
  size_t spare() const { return capacity_ - size_; }
  /// Keeps the first `n` bytes only.
  void truncate(size_t n) { size_ = n < size_ ? n : size_; }

 protected:
  ~FormatTarget() = default;
  /// Makes room for `n` more bytes; where they go.
  virtual char* grow(size_t n) = 0;
  char* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

/// A FormatTarget of memory of its own (some inside it, for short texts).
class FormatBuffer : public FormatTarget {
 public:
  FormatBuffer() {
    data_ = inside_;
    capacity_ = sizeof inside_;
  }
  FormatBuffer(const FormatBuffer&) = delete;
  FormatBuffer& operator=(const FormatBuffer&) = delete;
  void clear() { size_ = 0; }

 private:
  char* grow(size_t n) override;
  char inside_[256];
  std::unique_ptr<char[]> outside_;
};

/// Appends to `out` what C's vprintf makes of `format` and `args`, for the
/// conversions d i u o x X c s p n % and f F e E g G a A, with the flags
/// - 0 + blank #, widths and precisions written or from *, and the lengths
/// hh h l ll q j z t (L for the floating ones). Each piece of data is
/// marked to `data` when one is given, in order. The arguments that
/// `codes` marks (counted from 0, widths and precisions from * among them)
/// are screen codes, their text given as a const char*, for a %s or a %c
/// (its first byte). Returns the number of bytes appended, or -1 (and
/// nothing appended) for a format it does not take (a wide character or
/// text, a field too wide to count). Takes the arguments from `args` (the
/// caller ends it).
int formatAppend(FormatTarget& out, const char* format, va_list args, DataMarker* data = nullptr,
                 CodeArguments codes = 0);
/// The same onto the end of a string.
int formatAppend(std::string& out, const char* format, va_list args, DataMarker* data = nullptr,
                 CodeArguments codes = 0);

/// What printf makes of `format` and its arguments, as a text of its own.
std::string formatted(const char* format, ...) DRAVENTO_PRINTF(1, 2);

}  // namespace platform
