#pragma once
// Large blocks that hold the records and texts of a loaded catalogue, all
// given back at once.

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace catalogue {

/// Hands out memory from a few large blocks and frees them together; what
/// lives in it is never freed one by one. Throws std::bad_alloc when a
/// block cannot be had.
class RecordArena {
 public:
  /// Bytes after the end of every block that belong to it but are never
  /// handed out: whatever lies in a block may be read in whole pieces that
  /// run up to this far past its end.
  static constexpr size_t kReadSlack = 64;

  RecordArena() = default;
  RecordArena(const RecordArena&) = delete;
  RecordArena& operator=(const RecordArena&) = delete;
  RecordArena(RecordArena&&) = default;
  RecordArena& operator=(RecordArena&&) = default;

  /// `n` bytes aligned to `align` (a power of two, at most that of
  /// max_align_t), from the current block or a new one.
  void* allocate(size_t n, size_t align) {
    size_t at = (used_ + align - 1) & ~(align - 1);
    if (at + n > size_ || blocks_.empty()) {
      newBlock(n);
      at = 0;
    }
    used_ = at + n;
    return blocks_.back().get() + at;
  }
  /// Room for up to `n` bytes aligned to `align`, as allocate() gives, of
  /// which only as many as commit() then says are kept; nothing may be
  /// allocated in between. For a text whose length is known once it is in
  /// place.
  void* reserve(size_t n, size_t align) {
    void* at = allocate(n, align);
    used_ -= n;
    return at;
  }
  /// Keeps the first `n` bytes of the last reserve().
  void commit(size_t n) { used_ += n; }
  /// A block of exactly `n` bytes of its own (for a table of records of
  /// known count), leaving the current block open for the small pieces.
  void* allocateBlock(size_t n);
  /// Gives back every block.
  void release();
  /// Bytes held in blocks.
  size_t held() const { return held_; }

 private:
  void newBlock(size_t atLeast);
  std::vector<std::unique_ptr<std::byte[]>> blocks_;  // the last one is current
  std::vector<std::unique_ptr<std::byte[]>> tables_;
  size_t size_ = 0;
  size_t used_ = 0;
  size_t held_ = 0;
};

}  // namespace catalogue
