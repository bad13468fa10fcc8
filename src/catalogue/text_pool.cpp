#include "catalogue/text_pool.h"

#include <algorithm>

#include "catalogue/storable_text.h"

namespace catalogue {

TextId TextPool::add(std::string_view text) {
  text = text.substr(0, kLongestText);
  const bool storable = std::all_of(text.begin(), text.end(), storableByte);
  // A text taken from the pool itself would move as the pool grows.
  const bool inside =
      !text.empty() && text.data() >= chars_.data() && text.data() < chars_.data() + chars_.size();
  const TextId id{static_cast<uint32_t>(chars_.size()), static_cast<uint32_t>(text.size())};
  if (storable && !inside) {
    chars_.append(text);
  } else {
    chars_.append(storableText(text));
  }
  chars_.push_back('\0');
  return id;
}

}  // namespace catalogue
