#include "host/utf8_locale.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace {

/// Bytes the first character of "ü" in UTF-8 takes in this thread's locale
/// (-1 when the locale cannot read it).
long firstCharacterBytes() {
  std::mbstate_t state{};
  wchar_t c = 0;
  return static_cast<long>(std::mbrtowc(&c, "\xc3\xbc", 2, &state));
}

TEST(ThreadUtf8Locale, ConvertsInUtf8WhileItLivesAndRestoresTheLocale) {
  const long before = firstCharacterBytes();
  {
    host::ThreadUtf8Locale utf8;
    EXPECT_EQ(firstCharacterBytes(), 2);
  }
  EXPECT_EQ(firstCharacterBytes(), before);
}

}  // namespace
