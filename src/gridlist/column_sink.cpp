#include "gridlist/column_sink.h"

#include <algorithm>
#include <cstring>

namespace gridlist {

void ColumnSink::beginColumn(uint16_t column) {
  column_ = column;
  row_ = 0;
  at_ = page_.slot(column_, row_);
}

bool ColumnSink::writeBytes(const char* data, size_t n) {
  if (at_ == nullptr) return true;
  // As far as the slot has room (a terminator is always left at its end),
  // and never past a zero byte.
  char* end = page_.slotEnd(column_, row_);
  if (at_ >= end) {
    *end = 0;
    at_ = end;
    return true;
  }
  const size_t k = std::min(strnlen(data, n), static_cast<size_t>(end - at_));
  std::memcpy(at_, data, k);
  at_ += k;
  *at_ = 0;
  return true;
}

bool ColumnSink::nextSlot() {
  if (at_ == nullptr) return true;
  ++row_;
  at_ = row_ < page_.geometry().rows() ? page_.slot(column_, row_) : nullptr;
  return true;
}

}  // namespace gridlist
