#pragma once
// Listing text as the screen receives it, for tests.

#include <string>

namespace testing_support {

/// `listing` (lines ending in CR LF, as a file holds them) with plain line
/// feeds: the console ends lines itself.
std::string onScreen(std::string listing);

}  // namespace testing_support
