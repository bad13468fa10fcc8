#pragma once
// The catalogue's notes as the rows of its companion index, and back: each
// disk and file of the catalogue is one row, numbered as the catalogue has
// it, with what identifies it there (the disk's name, the file's
// subdirectory, 8.3 name and extension, the archive that holds it) beside
// its notes.

#include <string>
#include <string_view>

#include "catalogue/catalogue.h"
#include "companion/companion_rows.h"
#include "companion/database.h"

namespace catalogue {

/// What marks the catalogue file whose bytes are `bytes`: their size and SHA-1.
companion::CatalogueStamp stampOf(std::string_view bytes);

/// The rows of the companion index of `cat`, written with the catalogue
/// file of `stamp`: a row for every disk and every file, with its notes
/// where it has any.
companion::CompanionRows companionRowsOf(const Catalogue& cat,
                                         const companion::CatalogueStamp& stamp);

/// Takes the notes and settings of `rows` into `cat`, whose records they
/// must describe one for one (the same disks and files, numbered alike,
/// named alike): "" when they do, and the index is then kept. Otherwise
/// what does not match, and `cat` keeps no notes.
std::string takeCompanionRows(Catalogue& cat, const companion::CompanionRows& rows);

/// The same for the rows of the index `db`, read one at a time, which must
/// also carry `stamp`. Texts for a screen (long names, sources) are made
/// safe as they are taken.
std::string takeCompanionNotes(Catalogue& cat, companion::Database& db,
                               const companion::CatalogueStamp& stamp);

}  // namespace catalogue
