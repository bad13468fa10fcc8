#pragma once
// The directory searches of the scan: cataloguing one directory's plain
// files, and listing its subdirectories. (The third search, for the volume
// label, is readLabel in volume_label.h.)

#include <string>
#include <vector>

namespace program {
struct Program;
}  // namespace program

namespace indexing {

/// How cataloguing the plain files of one directory ended.
enum class FileSearch {
  NoFiles,     // the directory holds no plain file
  FilesFound,  // at least one was found (catalogued unless a limit stopped it)
};

/// Searches `pattern` ("A:\\UTIL\\*.*") for plain files (the read-only and
/// archive bits aside, no attribute set) and catalogues each, with the
/// members of each .ARC file when archives are read.
FileSearch catalogueFiles(program::Program& p, const std::string& pattern);

/// The names of the subdirectories `pattern` finds, in the drive's order;
/// "." and ".." among them where the drive gives them.
std::vector<std::string> listSubdirectories(program::Program& p, const std::string& pattern);

}  // namespace indexing
