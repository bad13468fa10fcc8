#include "platform/file_contents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace platform {
namespace {

/// A file of `bytes` that hands out at most `piece` bytes a read and tells
/// `hint` as its size.
class PieceFile : public File {
 public:
  PieceFile(std::string bytes, size_t piece, size_t hint)
      : bytes_(std::move(bytes)), piece_(piece), hint_(hint) {}
  int getByte() override {
    return at_ < bytes_.size() ? static_cast<unsigned char>(bytes_[at_++]) : -1;
  }
  size_t read(void* buffer, size_t n) override {
    const size_t k = std::min({n, piece_, bytes_.size() - at_});
    std::memcpy(buffer, bytes_.data() + at_, k);
    at_ += k;
    return k;
  }
  bool close() override { return true; }
  bool writeBytes(const char*, size_t) override { return false; }
  size_t sizeHint() override { return hint_; }

 private:
  std::string bytes_;
  size_t piece_;
  size_t hint_;
  size_t at_ = 0;
};

std::string sample(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 + i / 251);
  return s;
}

// Every byte arrives, whatever size the medium tells (right, none, too small
// or too large) and however few bytes a read gives.
TEST(FileContents, EveryByteIsReadWhateverTheSizeTold) {
  for (size_t n :
       {size_t{0}, size_t{1}, size_t{4095}, size_t{4096}, size_t{4097}, size_t{100000}}) {
    const std::string bytes = sample(n);
    for (size_t hint : {n, size_t{0}, n / 3, 2 * n + 5}) {
      for (size_t piece : {size_t{1} << 20, size_t{1000}}) {
        PieceFile file(bytes, piece, hint);
        const FileBytes got = readToEnd(file);
        ASSERT_EQ(got.view(), bytes) << n << " bytes, told " << hint << ", pieces of " << piece;
      }
    }
  }
}

}  // namespace
}  // namespace platform
