#pragma once
// The match of a file spec against a long name, as other systems match
// their long names: the whole name, * any run of characters (none too),
// ? exactly one character, letters a to z in either case; a dot is a
// character like any other.

#include <string_view>

namespace selection {

/// True when the UTF-8 name `name` matches the UTF-8 spec `spec`.
bool longNameMatch(std::string_view spec, std::string_view name);

}  // namespace selection
