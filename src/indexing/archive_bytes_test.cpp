/*
 * Compares reads through the window with the content written, going to the middle, the length, the
 * tail, back near the start, over the whole file and past its end. The order matters, as each read
 * starts from the window and file place the one before it left. A file that cannot be opened and
 * bytes held in memory are checked as well.
 */
#include "indexing/archive_bytes.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_platform.h"

namespace {

using indexing::FileBytes;

// The letters repeat after 676 bytes, which does not divide the window's 131072, so bytes taken
// one window off would differ.
std::string content(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>('a' + (i * 7 + i / 26) % 26);
  return s;
}

TEST(FileBytes, ReadsAnywhereAndLearnsTheLength) {
  // Lengths around the window's, where the last window may end with the file.
  for (size_t length : {size_t{0}, size_t{5}, FileBytes::kWindow, 2 * FileBytes::kWindow + 100,
                        3 * FileBytes::kWindow}) {
    SCOPED_TRACE(length);
    platform::TestPlatform os;
    const std::string bytes = content(length);
    os.drive('A').addFile("\\BIG.ZIP", bytes);
    FileBytes in(os, "A:\\BIG.ZIP");
    ASSERT_TRUE(in.open());
    const size_t middle = length / 2;
    EXPECT_EQ(in.bytesAt(middle, 300), bytes.substr(middle, 300));
    EXPECT_EQ(in.size(), length);
    EXPECT_EQ(in.bytesAt(length > 22 ? length - 22 : 0, 22),
              bytes.substr(length > 22 ? length - 22 : 0));
    EXPECT_EQ(in.bytesAt(3, 10),
              bytes.substr(std::min<size_t>(3, length), 10));  // behind: read again
    EXPECT_EQ(in.bytesAt(0, length), bytes);
    EXPECT_EQ(in.bytesAt(length, 4), "");
    EXPECT_EQ(in.bytesAt(length + 1000, 4), "");
  }
}

TEST(FileBytes, AFileThatCannotBeOpenedReadsAsEmpty) {
  platform::TestPlatform os;
  FileBytes in(os, "A:\\GONE.ZIP");
  EXPECT_FALSE(in.open());
  EXPECT_EQ(in.bytesAt(0, 10), "");
  EXPECT_EQ(in.size(), 0u);
}

TEST(MemoryBytes, ReadsWhatItHolds) {
  indexing::MemoryBytes in("0123456789");
  EXPECT_EQ(in.size(), 10u);
  EXPECT_EQ(in.bytesAt(8, 5), "89");
  EXPECT_EQ(in.bytesAt(11, 5), "");
}

}  // namespace
