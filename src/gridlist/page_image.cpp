#include "gridlist/page_image.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

namespace gridlist {

size_t PageGeometry::imageBytes() const {
  return (size_t{columnCount} + printerWidth) * printerLines + size_t{100} * columnCount;
}

size_t PageGeometry::columnOffset(uint16_t c) const {
  size_t header = size_t{headerHeight} * (size_t{printerWidth} + 1);
  return header + size_t{c} * (size_t{rows()} * (size_t{columnWidth} + 1) + 100);
}

int columnWidthFor(int printerWidth, int columnCount) {
  return (printerWidth + 2) / columnCount - 2;
}

bool PageImage::allocate(const PageGeometry& geometry) {
  g_ = geometry;
  // The last column's area must end inside the buffer; with cw derived from
  // the printer width it always does, but a caller's geometry is checked.
  size_t size = g_.imageBytes();
  if (g_.columnOffset(g_.columnCount) > size) size = g_.columnOffset(g_.columnCount);
  bytes_.reset(new (std::nothrow) char[size]);
  if (!bytes_) return false;
  std::memset(bytes_.get(), 0, size);
  return true;
}

void PageImage::clear() {
  size_t size = g_.imageBytes();
  if (g_.columnOffset(g_.columnCount) > size) size = g_.columnOffset(g_.columnCount);
  std::memset(bytes_.get(), 0, size);
}

char* PageImage::headerSlot(uint16_t line) {
  return bytes_.get() + size_t{line} * (size_t{g_.printerWidth} + 1);
}

const char* PageImage::headerSlot(uint16_t line) const {
  return bytes_.get() + size_t{line} * (size_t{g_.printerWidth} + 1);
}

char* PageImage::slot(uint16_t column, uint16_t row) {
  return bytes_.get() + g_.columnOffset(column) + size_t{row} * (size_t{g_.columnWidth} + 1);
}

const char* PageImage::slot(uint16_t column, uint16_t row) const {
  return bytes_.get() + g_.columnOffset(column) + size_t{row} * (size_t{g_.columnWidth} + 1);
}

char* printIntoSlot(char* at, char* end, const char* format, ...) {
  if (at >= end) {
    *end = 0;
    return end;
  }
  size_t room = static_cast<size_t>(end - at) + 1;
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(at, room, format, args);
  va_end(args);
  if (n < 0) {
    *at = 0;
    return at;
  }
  return static_cast<size_t>(n) < room ? at + n : end;
}

}  // namespace gridlist
