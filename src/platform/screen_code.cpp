#include "platform/screen_code.h"

#include <string>
#include <unordered_set>

namespace platform {

namespace {

/// The copies screenCode() gave; element addresses stay put as the sets grow.
struct ScreenCodes {
  std::unordered_set<std::string> texts;
  std::unordered_set<const char*> addresses;
};

ScreenCodes& codes() {
  static ScreenCodes known;
  return known;
}

}  // namespace

const char* screenCode(std::string_view text) {
  ScreenCodes& known = codes();
  auto [at, added] = known.texts.emplace(text);
  if (added) known.addresses.insert(at->c_str());
  return at->c_str();
}

bool isScreenCode(const char* text) {
  if (text == kEraseLine || text == kClearScreen) return true;
  const ScreenCodes& known = codes();
  return known.addresses.count(text) != 0;
}

}  // namespace platform
