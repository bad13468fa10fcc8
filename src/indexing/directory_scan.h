#pragma once
// Walking a disk's directory tree into the catalogue.

#include <string>

namespace program {
struct Program;
}  // namespace program

namespace indexing {

/// Longest search pattern or subdirectory path the scan works with: the
/// 255-byte work buffers less their terminator.
constexpr size_t kMaxScanPath = 254;

/// Catalogues the files of `dir` ("A:\\", "A:\\UTIL\\": drive, path and a
/// final backslash), then walks into each subdirectory in turn, depth first,
/// appending a subdirectory entry for each one.
void scanDirectoryTree(program::Program& p, const std::string& dir);

}  // namespace indexing
