// The checksums of files made here, beside what sha1sum prints and what
// gzip stores in its trailer (the CRC-32 of the data, little-endian).

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "checksum/crc32.h"
#include "checksum/digest_text.h"
#include "checksum/sha1.h"
#include "platform/byte_view.h"
#include "support/fat_test_tools.h"
#include "support/temp_dir.h"

namespace checksum {
namespace {

using fat_test::capture;
using fat_test::q;

TEST(OutsideTools, FilesOfTheAwkwardSizesAgreeWithSha1sumAndGzip) {
  testing_support::TempDir dir("checksum-");
  ASSERT_FALSE(dir.path().empty());
  std::mt19937 random(26);
  // Around the block of 64 bytes: 55 and 56 bytes are where the length
  // stops fitting into the last block.
  for (size_t size : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 1u << 20}) {
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    const std::string path = dir / ("f" + std::to_string(size));
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));

    const std::string printed = capture("sha1sum " + q(path));
    ASSERT_GE(printed.size(), 40u) << "sha1sum printed nothing";
    EXPECT_EQ(hexText(Sha1::of(bytes.data(), size)), printed.substr(0, 40)) << size << " bytes";

    const std::string packed = capture("gzip -c -n " + q(path));
    ASSERT_GE(packed.size(), 18u) << "gzip printed nothing";
    const uint32_t stored = platform::loadLe32(
        reinterpret_cast<const unsigned char*>(packed.data() + packed.size() - 8));
    EXPECT_EQ(Crc32::of(bytes.data(), size), stored) << size << " bytes";
  }
}

}  // namespace
}  // namespace checksum
