#include "gridlist/page_image.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

namespace gridlist {

size_t PageGeometry::imageBytes() const {
  return (size_t{columnCount} + printerWidth) * printerLines + size_t{100} * columnCount;
}

int columnWidthFor(int printerWidth, int columnCount) {
  return (printerWidth + 2) / columnCount - 2;
}

bool PageImage::allocate(const PageGeometry& geometry) {
  g_ = geometry;
  // The last column's area must end inside the buffer; with the column width derived from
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
