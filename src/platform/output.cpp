#include "platform/output.h"

#include <string>
#include <vector>

namespace platform {

namespace {

/// The pieces of data in a formatted text, in order.
class DataPieces : public DataMarker {
 public:
  struct Piece {
    size_t start, end;
  };
  void markData(size_t start, size_t end) override { pieces.push_back({start, end}); }
  std::vector<Piece> pieces;
};

}  // namespace

int Output::printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = vprintf(format, args);
  va_end(args);
  return n;
}

int Output::printfCodeArguments(CodeArguments codes, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = vprintf(format, args, codes);
  va_end(args);
  return n;
}

int Output::vprintf(const char* format, va_list args, CodeArguments codes) {
  FormatBuffer text;
  if (!keepsDataApart()) {
    const int n = formatAppend(text, format, args, nullptr, codes);
    if (n < 0) return -1;
    return writeBytes(text.data(), text.size()) ? n : -1;
  }
  // The program's text between two pieces of data goes out whole, so that
  // a sequence the format spells out reaches the sink in one write.
  DataPieces data;
  const int n = formatAppend(text, format, args, &data, codes);
  if (n < 0) return -1;
  bool ok = true;
  size_t at = 0;
  for (const DataPieces::Piece& piece : data.pieces) {
    if (piece.start > at) ok = writeBytes(text.data() + at, piece.start - at) && ok;
    ok = writeData(text.data() + piece.start, piece.end - piece.start) && ok;
    at = piece.end;
  }
  if (at < text.size()) ok = writeBytes(text.data() + at, text.size() - at) && ok;
  return ok ? n : -1;
}

int Output::puts(std::string_view text) {
  return writeBytes(text.data(), text.size()) ? static_cast<int>(text.size()) : -1;
}

// The length comes from the view, so zero bytes inside the data are passed on, where %s would stop
// at the first.
int Output::putData(std::string_view data) {
  return writeData(data.data(), data.size()) ? static_cast<int>(data.size()) : -1;
}

}  // namespace platform
