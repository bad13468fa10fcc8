#pragma once
// Reading "%d,%d,..." lists as the selection and sort dialogues type them.

#include <string>
#include <vector>

namespace selection {

/// Reads up to `most` decimal integers separated by single commas, each
/// optionally preceded by blanks and a sign, as sscanf with "%d,%d,..." does;
/// stops at the first mismatch and returns the integers read before it.
/// Values beyond the 16-bit range are clamped to it.
std::vector<int> readNumberList(const std::string& text, size_t most);

/// Reads "%d/%d/%d"-like: up to three integers separated by single slashes.
std::vector<int> readSlashList(const std::string& text);

}  // namespace selection
