#include "gridlist/page_image.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <new>
#include <string>

#include "platform/format.h"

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
  std::string text;
  va_list args;
  va_start(args, format);
  const int n = platform::formatAppend(text, format, args);
  va_end(args);
  const size_t kept = n < 0 ? 0 : std::min(text.size(), static_cast<size_t>(end - at));
  std::memcpy(at, text.data(), kept);
  at[kept] = 0;
  return at + kept;
}

}  // namespace gridlist
