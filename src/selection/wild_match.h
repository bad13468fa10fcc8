#pragma once
// The wild-card match of names, extensions, paths, categories and comments.

namespace selection {

/// True when `text` matches `pattern` (* ends the match, ? matches one
/// character or the end of the text, letters compare upper-cased). Either
/// being none (nullptr) gives false.
bool wildMatch(const char* pattern, const char* text);

}  // namespace selection
