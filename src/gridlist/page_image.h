#pragma once
// The page of a multi-column listing, composed in memory before it is printed.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/format.h"

namespace gridlist {

/// How a page is divided: header lines across the page, then columns of slots.
struct PageGeometry {
  uint16_t columnCount = 1;
  uint16_t printerWidth = 80;
  uint16_t printerLines = 66;
  uint16_t headerHeight = 1;
  uint16_t columnWidth = 80;

  /// Slots of one column (its heading line included).
  uint16_t rows() const { return static_cast<uint16_t>(printerLines - headerHeight); }
  /// Bytes of the whole image: (columns + width) x lines + 100 x columns.
  size_t imageBytes() const;
  /// Where column `c` begins, counted from the start of the image.
  size_t columnOffset(uint16_t c) const {
    const size_t header = size_t{headerHeight} * (size_t{printerWidth} + 1);
    return header + size_t{c} * (size_t{rows()} * (size_t{columnWidth} + 1) + 100);
  }
};

/// The column width for `columnCount` columns on a printer `printerWidth`
/// wide: columns are separated by two blanks. May come out below 1.
int columnWidthFor(int printerWidth, int columnCount);

/// One buffer of zero-terminated line slots: the header slots, each
/// printerWidth + 1 bytes, then per column `rows` slots of columnWidth + 1 bytes and
/// 100 spare bytes.
class PageImage {
 public:
  /// Allocates the buffer; false when memory is short.
  bool allocate(const PageGeometry& geometry);
  const PageGeometry& geometry() const { return g_; }
  /// Clears the whole image to zero bytes.
  void clear();

  char* headerSlot(uint16_t line) {
    return bytes_.get() + size_t{line} * (size_t{g_.printerWidth} + 1);
  }
  const char* headerSlot(uint16_t line) const {
    return bytes_.get() + size_t{line} * (size_t{g_.printerWidth} + 1);
  }
  char* slot(uint16_t column, uint16_t row) {
    return bytes_.get() + g_.columnOffset(column) + size_t{row} * (size_t{g_.columnWidth} + 1);
  }
  const char* slot(uint16_t column, uint16_t row) const {
    return bytes_.get() + g_.columnOffset(column) + size_t{row} * (size_t{g_.columnWidth} + 1);
  }
  /// The last byte a text in that slot may use (its terminator position).
  char* headerSlotEnd(uint16_t line) { return headerSlot(line) + g_.printerWidth; }
  char* slotEnd(uint16_t column, uint16_t row) { return slot(column, row) + g_.columnWidth; }

 private:
  PageGeometry g_;
  std::unique_ptr<char[]> bytes_;
};

/// Formats like printf into memory at `at`, never writing past `end` (the
/// text is cut so that its terminating zero lands at `end` at the latest),
/// and returns the position of the terminating zero.
char* printIntoSlot(char* at, char* end, const char* format, ...) DRAVENTO_PRINTF(3, 4);

}  // namespace gridlist
