/*
 * Drives the in-memory files through ordinary stdio calls, following one image and then one
 * scratch file through their lives. The steps build on each other: each check relies on the
 * contents and names the earlier ones left.
 */
#include "decoder/virtual_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

using decoder::VirtualFiles;

std::string readAll(FILE* f) {
  std::string out;
  char buffer[7];
  size_t k;
  while ((k = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, k);
  return out;
}

TEST(VirtualFiles, AreTheOnlyFilesAndBehaveAsFilesDo) {
  VirtualFiles files;
  const std::string image = files.put({'a', 'b', 'c'});
  FILE* f = files.open(image.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(readAll(f), "abc");
  // Overwrites one byte in place: abc becomes aXc, and the length stays 3.
  ASSERT_EQ(std::fseek(f, 1, SEEK_SET), 0);
  std::fputc('X', f);
  ASSERT_EQ(std::fseek(f, 0, SEEK_END), 0);
  EXPECT_EQ(std::ftell(f), 3);
  std::fputs("def", f);
  // Closing flushes what stdio still buffers; before it, take could miss the last writes.
  std::fclose(f);
  std::vector<uint8_t> back;
  ASSERT_TRUE(files.take(image, 100, back));
  EXPECT_EQ(std::string(back.begin(), back.end()), "aXcdef");
  // Six bytes against a limit of 5: the file is refused whole, not cut short.
  EXPECT_FALSE(files.take(image, 5, back)) << "larger than the limit";

  // "w" empties it; a name that is not there cannot be read.
  std::fclose(files.open(image.c_str(), "wb"));
  // Starts at a wrong value, so a call that left it untouched would be noticed.
  uint64_t size = 99;
  ASSERT_TRUE(files.size(image.c_str(), size));
  EXPECT_EQ(size, 0u);
  errno = 0;
  EXPECT_EQ(files.open("/etc/passwd", "r"), nullptr);
  EXPECT_EQ(errno, ENOENT);

  // A scratch file as mkstemp and fdopen make it, renamed and removed.
  char pattern[] = "/tmp/libdskXXXXXX";
  int fd = files.make(pattern);
  ASSERT_TRUE(VirtualFiles::made(fd));
  EXPECT_STRNE(pattern, "/tmp/libdskXXXXXX");
  FILE* scratch = files.openMade(fd, "w+b");
  std::fputs("packed", scratch);
  std::fclose(scratch);
  EXPECT_EQ(files.rename(pattern, "/moved"), 0);
  FILE* moved = files.open("/moved", "rb");
  EXPECT_EQ(readAll(moved), "packed");
  std::fclose(moved);
  EXPECT_EQ(files.truncate("/moved", 2), 0);
  ASSERT_TRUE(files.size("/moved", size));
  EXPECT_EQ(size, 2u);
  EXPECT_EQ(files.remove("/moved"), 0);
  // The second removal fails because the first took the name away.
  EXPECT_EQ(files.remove("/moved"), -1);
  files.clear();
  EXPECT_FALSE(files.size(image.c_str(), size));
}

}  // namespace
