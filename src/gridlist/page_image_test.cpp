/*
 * Checks the arithmetic that lays out a page image and the cutting of text written into a slot.
 * One test sweeps many geometries; the other formats into a small local buffer.
 */
#include "gridlist/page_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using gridlist::PageGeometry;
using gridlist::printIntoSlot;

TEST(PageImage, EveryColumnAreaLiesInsideTheImage) {
  for (uint16_t columns = 1; columns <= 9; ++columns) {
    // The narrowest width that leaves one character per column: for 9 columns it is 25, and (25 +
    // 2) / 9 - 2 = 1.
    for (int width = 3 * columns - 2; width <= 300; ++width) {
      for (uint16_t header = 1; header <= 2; ++header) {
        for (int lines = header + 2; lines <= 80; lines += 13) {
          PageGeometry g{columns, static_cast<uint16_t>(width), static_cast<uint16_t>(lines),
                         header, static_cast<uint16_t>(gridlist::columnWidthFor(width, columns))};
          ASSERT_GE(g.columnWidth, 1);
          ASSERT_LE(g.columnOffset(columns), g.imageBytes())
              << columns << " " << width << " " << lines;
          // Side by side the columns never pass the printer width.
          ASSERT_LE(columns * g.columnWidth + 2 * (columns - 1), width);
        }
      }
    }
  }
}

TEST(PageImage, PrintIntoSlotAppendsAndCutsAtTheSlotEnd) {
  char slot[8];
  std::fill(std::begin(slot), std::end(slot), 'x');
  char* end = slot + 5;  // room for 5 characters and the zero
  char* at = printIntoSlot(slot, end, "%s", "ab");
  EXPECT_EQ(at, slot + 2);
  at = printIntoSlot(at, end, "%d", 12345);
  EXPECT_EQ(at, end);
  EXPECT_EQ(std::string(slot), "ab123");
  // With no room left, the call just writes the zero at end again and returns end.
  at = printIntoSlot(at, end, "more");
  EXPECT_EQ(at, end);
  EXPECT_EQ(std::string(slot), "ab123");
  EXPECT_EQ(slot[6], 'x');  // nothing written past the slot
}

}  // namespace
