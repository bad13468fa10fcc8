#pragma once
// Text composed in memory before it goes out in one write: the pieces of a
// listing entry or a page row, formatted with their own printf formats.

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/format.h"
#include "platform/output.h"

namespace platform {

/// A sink that keeps what is written to it in one reused buffer, handed on
/// with writeTo. For a destination that shows data in a form of its own
/// (the screen) it keeps the program's bytes and data apart as they came,
/// and hands them on as they came; for any other it hands on the whole
/// text in one write.
class ComposedOutput : public Output, private DataMarker {
 public:
  explicit ComposedOutput(bool keepDataApart = false) : apart_(keepDataApart) {}

  /// Empties the text (keeping its buffer) for a destination that keeps
  /// data apart or not.
  void clear(bool keepDataApart);
  void clear() { clear(apart_); }

  bool writeBytes(const char* data, size_t n) override;
  bool writeData(const char* data, size_t n) override;
  bool keepsDataApart() const override { return apart_; }

  /// Formats like printf onto the end of the text, data apart as
  /// Output::printf keeps it.
  int format(const char* format, ...) DRAVENTO_PRINTF(2, 3);

  std::string_view text() const { return text_.view(); }
  size_t size() const { return text_.size(); }

  /// Writes the text from offset `from` to offset `to` to `out`; false when
  /// a write failed.
  bool writeTo(Output& out, size_t from, size_t to) const;
  bool writeTo(Output& out) const { return writeTo(out, 0, text_.size()); }

 private:
  /// Where a run of data ends and the program's text resumes: data runs
  /// are [start, end) of the text, in order (only with data apart).
  struct DataRun {
    size_t start;
    size_t end;
  };
  void markData(size_t start, size_t end) override;

  FormatBuffer text_;
  std::vector<DataRun> data_;
  bool apart_;
};

}  // namespace platform
