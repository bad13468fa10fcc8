/*
 * Swaps the calling thread's locale, so the object must be destroyed on the thread that made it.
 */
#include "host/utf8_locale.h"

#include <locale.h>

namespace host {

ThreadUtf8Locale::ThreadUtf8Locale() {
  locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (!utf8) return;
  utf8_ = utf8;
  previous_ = uselocale(utf8);
}

ThreadUtf8Locale::~ThreadUtf8Locale() {
  if (!utf8_) return;
  // The old locale goes back first, because a locale in use must not be freed.
  uselocale(static_cast<locale_t>(previous_));
  freelocale(static_cast<locale_t>(utf8_));
}

}  // namespace host
