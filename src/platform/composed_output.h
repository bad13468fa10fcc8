#pragma once
// Text composed in memory before it goes out in one write: the pieces of a
// listing entry or a page row, formatted with their own printf formats.

#include <cstdarg>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/output.h"

namespace platform {

/// A sink that keeps what is written to it: formatted straight into one
/// reused buffer and handed on with writeTo. For a destination that shows
/// data in a form of its own (the screen) it keeps the program's bytes and
/// data apart as they came, and hands them on as they came; for any other
/// it hands on the whole text in one write.
class ComposedOutput : public Output {
 public:
  explicit ComposedOutput(bool keepDataApart = false) : apart_(keepDataApart) {}

  /// Empties the text (keeping its buffer) for a destination that keeps
  /// data apart or not.
  void clear(bool keepDataApart);
  void clear() { clear(apart_); }

  bool writeBytes(const char* data, size_t n) override;
  bool writeData(const char* data, size_t n) override;
  bool keepsDataApart() const override { return apart_; }

  /// Formats like printf onto the end of the text: without data apart
  /// straight into the buffer; with data apart as Output::printf splits it.
  /// The plain conversions (%s, %c, %d, %i, %u, with the - and 0 flags,
  /// widths and precisions written or from *, and l) are formatted here;
  /// a format with anything more goes to vsnprintf. Either way the bytes
  /// are printf's.
  int format(const char* format, ...) DRAVENTO_PRINTF(2, 3);

  std::string_view text() const { return {text_.get(), size_}; }
  size_t size() const { return size_; }

  /// Writes the text from offset `from` to offset `to` to `out`; false when
  /// a write failed.
  bool writeTo(Output& out, size_t from, size_t to) const;
  bool writeTo(Output& out) const { return writeTo(out, 0, size_); }

 private:
  /// Where a run of data ends and the program's text resumes: data runs
  /// are [start, end) of the text, in order (only with data apart).
  struct DataRun {
    size_t start;
    size_t end;
  };
  /// Makes room for `n` more bytes (and a terminator) after the text.
  char* room(size_t n) { return size_ + n < capacity_ ? text_.get() + size_ : grow(n); }
  char* grow(size_t n);
  // The pieces of an entry are short: a plain loop costs less than a call.
  void append(const char* bytes, size_t n) {
    char* at = room(n);
    if (n <= 16) {
      for (size_t i = 0; i < n; ++i) at[i] = bytes[i];
    } else {
      std::memcpy(at, bytes, n);
    }
    size_ += n;
  }
  /// Formats `format` onto the end of the text with the C library (data
  /// not kept apart).
  int appendFormatted(const char* format, va_list args);

  std::unique_ptr<char[]> text_;
  size_t size_ = 0;
  size_t capacity_ = 0;
  std::vector<DataRun> data_;
  bool apart_;
};

}  // namespace platform
