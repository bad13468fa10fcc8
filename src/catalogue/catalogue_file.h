#pragma once
// The catalogue file on a disk: read whole and decoded, or encoded and
// written. Prints nothing; G, W and the start-up load say what happened
// (setup/catalogue_file_dialogue.h).

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_codec.h"
#include "platform/file_contents.h"
#include "platform/platform.h"

namespace catalogue {

/// Empties the catalogue and reads it from `in`, which it closes. After any
/// failure the catalogue is empty but for entry 0 "Root". The file's bytes
/// go to `bytes` when it is given.
LoadResult readCatalogueFile(Catalogue& cat, platform::File& in, const CatalogueLimits& limits,
                             platform::FileBytes* bytes = nullptr);

/// Writes the whole catalogue in the current format; true when every byte
/// was accepted. Does not close `out`.
bool writeCatalogue(const Catalogue& cat, platform::File& out);

}  // namespace catalogue
