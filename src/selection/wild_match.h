#pragma once
// The wild-card match of names, extensions, paths, categories and comments.

namespace selection {

/// 1 when `text` matches `pattern` (* ends the match, ? matches one
/// character or the end of the text, letters compare upper-cased), else 0.
/// Either being none (nullptr) gives 0.
int wildMatch(const char* pattern, const char* text);

}  // namespace selection
