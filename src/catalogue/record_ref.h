#pragma once
// A table slot of the catalogue: a record of its own on the heap, or one
// that lives in the catalogue's arena.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace catalogue {

/// Owns one record like a unique_ptr, one pointer wide. A record made on
/// the heap is deleted when the slot lets it go; a record placed in the
/// catalogue's arena is only destroyed then (its memory goes with the
/// arena). Moves like a unique_ptr and takes one.
template <typename T>
class RecordRef {
  static_assert(alignof(T) >= 2, "the low bit of the pointer marks an arena record");

 public:
  RecordRef() = default;
  RecordRef(std::nullptr_t) {}
  RecordRef(std::unique_ptr<T> record) : bits_(reinterpret_cast<uintptr_t>(record.release())) {}
  /// A record constructed in the arena.
  static RecordRef inArena(T* record) {
    RecordRef ref;
    ref.bits_ = reinterpret_cast<uintptr_t>(record) | 1u;
    return ref;
  }
  /// Takes a record constructed in the arena into a slot known to be empty
  /// (as every slot is after the catalogue is freed), without looking at
  /// what the slot held: a load fills tens of thousands of slots.
  void fillEmpty(T* record) { bits_ = reinterpret_cast<uintptr_t>(record) | 1u; }
  RecordRef(RecordRef&& other) noexcept : bits_(std::exchange(other.bits_, 0)) {}
  RecordRef& operator=(RecordRef&& other) noexcept {
    if (this != &other) {
      reset();
      bits_ = std::exchange(other.bits_, 0);
    }
    return *this;
  }
  RecordRef& operator=(std::unique_ptr<T>&& record) {
    reset();
    bits_ = reinterpret_cast<uintptr_t>(record.release());
    return *this;
  }
  RecordRef& operator=(std::nullptr_t) {
    reset();
    return *this;
  }
  RecordRef(const RecordRef&) = delete;
  RecordRef& operator=(const RecordRef&) = delete;
  ~RecordRef() { reset(); }

  T* get() const { return reinterpret_cast<T*>(bits_ & ~uintptr_t{1}); }
  T& operator*() const { return *get(); }
  T* operator->() const { return get(); }
  explicit operator bool() const { return bits_ != 0; }
  bool operator==(std::nullptr_t) const { return bits_ == 0; }
  /// True for a record that lives in the arena.
  bool inArena() const { return bits_ & 1u; }

  void reset() {
    if (bits_ == 0) return;
    T* record = get();
    if (bits_ & 1u) {
      record->~T();
    } else {
      delete record;
    }
    bits_ = 0;
  }

 private:
  uintptr_t bits_ = 0;
};

}  // namespace catalogue
