/*
 * Checks ArchiveSource against a string with the same content: reading, skipping, seeking from
 * each origin, and a file that does not exist. The calls share one source, so each expected place
 * depends on the calls before it.
 */
#include "indexing/archive_source.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/test_platform.h"

namespace {

/// Bytes of the file from the source's current place on, as read.
std::string rest(indexing::ArchiveSource& s) {
  std::string out;
  const void* block = nullptr;
  for (size_t n; (n = s.read(&block)) > 0;) out.append(static_cast<const char*>(block), n);
  return out;
}

TEST(ArchiveSource, ReadsSkipsAndSeeksAnywhere) {
  platform::TestPlatform os;
  std::string content;
  // 40000 bytes need three reads of at most 16384 each, so block borders are crossed.
  for (int i = 0; i < 40000; ++i) content += static_cast<char>('a' + i % 26);
  os.drive('A').addFile("\\BIG.ZIP", content);
  indexing::ArchiveSource s(os, "A:\\BIG.ZIP");
  ASSERT_TRUE(s.open());
  EXPECT_EQ(rest(s), content);

  EXPECT_EQ(s.seek(100, SEEK_SET), 100);  // backwards: the file is opened again
  EXPECT_EQ(s.skip(50), 50);
  // 100 from the seek, 50 from the skip and 10 more make 160.
  EXPECT_EQ(s.seek(10, SEEK_CUR), 160);
  EXPECT_EQ(rest(s), content.substr(160));

  EXPECT_EQ(s.seek(-3, SEEK_END), 39997);
  EXPECT_EQ(rest(s), content.substr(39997));
  EXPECT_EQ(s.seek(0, SEEK_END), 40000);
  EXPECT_EQ(s.seek(-40001, SEEK_END), -1);
  EXPECT_EQ(s.seek(-1, SEEK_SET), -1);
  EXPECT_EQ(s.seek(50000, SEEK_SET), 40000);  // no further than the end
  EXPECT_EQ(s.skip(10), 0);
  EXPECT_EQ(s.seek(0, SEEK_SET), 0);
  EXPECT_EQ(s.skip(50000), 40000);
}

TEST(ArchiveSource, AFileThatIsGoneReadsAsEmpty) {
  platform::TestPlatform os;
  indexing::ArchiveSource s(os, "A:\\GONE.ZIP");
  EXPECT_FALSE(s.open());
  const void* block = nullptr;
  EXPECT_EQ(s.read(&block), 0u);
  EXPECT_EQ(s.skip(10), 0);
  // With no open file, seek fails before it looks at the offset.
  EXPECT_EQ(s.seek(5, SEEK_SET), -1);
}

}  // namespace
