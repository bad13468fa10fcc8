/*
 * Moves a whole catalogue between memory and an open file, leaving the layout to decode and
 * encode.
 */
#include "catalogue/catalogue_file.h"

#include <string>

#include "platform/file_contents.h"

namespace catalogue {

LoadResult readCatalogueFile(Catalogue& cat, platform::File& in, const CatalogueLimits& limits) {
  const platform::FileBytes bytes = platform::readToEnd(in);
  LoadResult r = decode(bytes.view(), limits, cat);
  const bool closed = in.close();
  // A failed decode stays the outcome reported; a failed close is noted only after a load.
  if (r.outcome == LoadOutcome::Loaded) r.closeFailed = !closed;
  return r;
}

bool writeCatalogue(const Catalogue& cat, platform::File& out) {
  const std::string bytes = encode(cat);
  return out.writeBytes(bytes.data(), bytes.size());
}

}  // namespace catalogue
