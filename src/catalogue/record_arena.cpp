#include "catalogue/record_arena.h"

#include <algorithm>

namespace catalogue {

namespace {
// Blocks grow from the first size to the last, doubling, so that a small
// catalogue takes little and a large one few blocks.
constexpr size_t kFirstBlock = size_t{16} << 10;
constexpr size_t kLargestBlock = size_t{1} << 20;
}  // namespace

void RecordArena::newBlock(size_t atLeast) {
  // The slack comes out of the block's own bytes, so that blocks keep the
  // sizes the allocator serves best.
  size_t bytes = blocks_.empty() ? kFirstBlock : std::min((size_ + kReadSlack) * 2, kLargestBlock);
  bytes = std::max(bytes, atLeast + kReadSlack);
  blocks_.emplace_back(new std::byte[bytes]);
  size_ = bytes - kReadSlack;
  used_ = 0;
  held_ += bytes;
}

void* RecordArena::allocateBlock(size_t n) {
  tables_.emplace_back(new std::byte[std::max<size_t>(n, 1)]);
  held_ += n;
  return tables_.back().get();
}

void RecordArena::release() {
  blocks_.clear();
  tables_.clear();
  size_ = used_ = held_ = 0;
}

}  // namespace catalogue
