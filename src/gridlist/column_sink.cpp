#include "gridlist/column_sink.h"

namespace gridlist {

void ColumnSink::beginColumn(uint16_t column) {
  column_ = column;
  row_ = 0;
  at_ = page_.slot(column_, row_);
}

bool ColumnSink::writeBytes(const char* data, size_t n) {
  if (at_ == nullptr) return true;
  at_ = printIntoSlot(at_, page_.slotEnd(column_, row_), "%.*s", static_cast<int>(n), data);
  return true;
}

bool ColumnSink::nextSlot() {
  if (at_ == nullptr) return true;
  ++row_;
  at_ = row_ < page_.geometry().rows() ? page_.slot(column_, row_) : nullptr;
  return true;
}

}  // namespace gridlist
