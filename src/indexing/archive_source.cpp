/*
 * Gives random access to a file that is only read forwards. position_ counts the bytes consumed
 * since the last open, and seek builds on it: forward by reading and discarding, backward by
 * reopening and reading from the start. Once the end has been met, length_ is kept across
 * reopenings.
 */
#include "indexing/archive_source.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace indexing {

namespace {
constexpr size_t kBlock = 16384;
}  // namespace

ArchiveSource::ArchiveSource(platform::Platform& os, std::string path)
    : os_(os), path_(std::move(path)), block_(kBlock) {}

ArchiveSource::~ArchiveSource() {
  if (file_) file_->close();
}

bool ArchiveSource::open() {
  if (file_) file_->close();
  file_ = os_.open(path_, platform::OpenMode::Read);
  position_ = 0;
  return file_ != nullptr;
}

size_t ArchiveSource::read(const void** block) {
  *block = block_.data();
  if (!file_) return 0;
  size_t got = file_->read(block_.data(), block_.size());
  position_ += static_cast<int64_t>(got);
  return got;
}

int64_t ArchiveSource::skip(int64_t count) {
  int64_t moved = 0;
  while (file_ && moved < count) {
    size_t want =
        static_cast<size_t>(std::min<int64_t>(count - moved, static_cast<int64_t>(kBlock)));
    size_t got = file_->read(block_.data(), want);
    if (got == 0) {
      if (length_ < 0) length_ = position_;
      break;
    }
    moved += static_cast<int64_t>(got);
    position_ += static_cast<int64_t>(got);
  }
  return moved;
}

int64_t ArchiveSource::length() {
  if (length_ < 0) {
    while (skip(INT64_MAX) > 0) {
    }
    length_ = position_;
  }
  return length_;
}

int64_t ArchiveSource::seek(int64_t offset, int whence) {
  if (!file_) return -1;
  int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? position_ : length();
  // Compared this way round, nothing overflows: with base 40000, offset -40001 is refused and
  // -40000 gives 0.
  if (offset < -base) return -1;
  int64_t target = offset > INT64_MAX - base ? INT64_MAX : base + offset;
  if (length_ >= 0 && target > length_) target = length_;
  // length() may have left the file at its end, so position_ is compared only now. open() resets
  // it to 0, and skip then covers the whole target.
  if (target < position_ && !open()) return -1;
  skip(target - position_);
  return position_;
}

}  // namespace indexing
