#pragma once
// Giving a re-read disk the comments and categories of its old reading.

#include <cstdint>

#include "catalogue/catalogue.h"

namespace indexing {

/// Copies the comment and category of every file of volume `oldVolume`
/// (among the files before `firstNew`) to each file from `firstNew` on that
/// has the same name, extension and directory path (and, for members, the
/// same archive; when only one side is a member, the same size and date).
void carryOverComments(catalogue::Catalogue& cat, uint16_t oldVolume, uint16_t firstNew);

}  // namespace indexing
