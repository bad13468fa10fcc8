#pragma once
// Entries written into the slots of one column of the page image.

#include <cstdint>

#include "gridlist/page_image.h"
#include "reports/entry_layout.h"

namespace gridlist {

/// Appends an entry's text to the current slot of the current column, cut at
/// the column width; a line change moves to the next slot. Lines beyond the
/// column's last slot are dropped, so the image is never overrun.
class ColumnSink : public reports::EntrySink {
 public:
  explicit ColumnSink(PageImage& page) : page_(page) {}

  /// Goes to the first slot of `column`.
  void beginColumn(uint16_t column);

  bool writeBytes(const char* data, size_t n) override;
  bool startOwnLine() override { return nextSlot(); }
  bool endEntry() override { return nextSlot(); }
  size_t lineWidth() const override { return page_.geometry().columnWidth; }

 private:
  bool nextSlot();
  PageImage& page_;
  uint16_t column_ = 0;
  uint16_t row_ = 0;
  char* at_ = nullptr;  // write position in the current slot; none past the column
};

}  // namespace gridlist
