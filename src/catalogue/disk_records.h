#pragma once
// One disk's records apart from any catalogue: what reading a disk gave,
// on its way from where it was read into the catalogue it joins.

#include <cstdint>
#include <vector>

#include "catalogue/catalogue.h"

namespace catalogue {

/// A disk's volume entry, subdirectories and files, with indexes of their
/// own: a file's `volume` is 0 (ARC_MEMBER set for a member), its `dir` 0
/// for the root, k for `dirs[k - 1]`, and for a member the index in `files`
/// of its archive. Texts are in `texts`; the notes its records carry
/// (for a companion index) number those in `notes`.
struct DiskRecords {
  VolumeEntry volume;
  std::vector<DirEntry> dirs;  // in table order; their `volume` is 0
  std::vector<FileEntry> files;
  TextPool texts;
  std::vector<FileNotes> fileNotes;
  std::vector<DiskNotes> diskNotes;
};

/// Takes the last volume out of `cat` with its subdirectories and files,
/// which must be the last of their tables (as a disk just read is).
DiskRecords takeLastDisk(Catalogue& cat);

/// Appends `disk` to `cat` as its last volume, its files at the end of the
/// order; the tables must have room for it. Its index.
uint16_t appendDisk(Catalogue& cat, const DiskRecords& disk);

}  // namespace catalogue
