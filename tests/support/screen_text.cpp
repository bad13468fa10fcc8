/*
 * Drops the CR of each CR LF pair; a lone CR stays.
 */
#include "support/screen_text.h"

namespace testing_support {

std::string onScreen(std::string listing) {
  for (size_t at = listing.find("\r\n"); at != std::string::npos; at = listing.find("\r\n", at)) {
    listing.erase(at, 1);
  }
  return listing;
}

}  // namespace testing_support
