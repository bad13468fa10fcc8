/*
 * Copies and grows the pool's buffer and makes texts storable; ids outlive both a copy and a move
 * to a larger buffer because they are offsets, not pointers.
 */
#include "catalogue/text_pool.h"

#include <algorithm>

#include "catalogue/storable_text.h"

namespace catalogue {

TextPool& TextPool::operator=(const TextPool& other) {
  if (this == &other) return *this;
  // Emptied first so that a reserve that grows copies none of the texts about to be overwritten.
  size_ = 0;
  reserve(other.size_);
  if (other.size_ > 0) std::memcpy(chars_.get(), other.chars_.get(), other.size_);
  size_ = other.size_;
  return *this;
}

void TextPool::grow(size_t more) {
  const size_t room = std::max({size_ + more, 2 * capacity_, size_t{4096}});
  std::unique_ptr<char[]> bigger(new char[room]);
  if (size_ > 0) std::memcpy(bigger.get(), chars_.get(), size_);
  // Frees the old buffer, so views and pointers taken earlier no longer hold.
  chars_ = std::move(bigger);
  capacity_ = room;
}

TextId TextPool::add(std::string_view text) {
  text = text.substr(0, kLongestText);
  const bool storable =
      !std::memchr(text.data(), '\n', text.size()) && !std::memchr(text.data(), '\0', text.size());
  // A text taken from the pool itself would move if the pool grows.
  const bool inside =
      !text.empty() && text.data() >= chars_.get() && text.data() < chars_.get() + size_;
  if (storable && !inside) return addStorable(text);
  // storableText builds a separate string, which stays whole while the pool grows.
  return addStorable(storableText(text));
}

}  // namespace catalogue
