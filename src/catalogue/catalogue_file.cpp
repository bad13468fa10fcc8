#include "catalogue/catalogue_file.h"

#include <string>

#include "platform/file_contents.h"

namespace catalogue {

LoadResult readCatalogueFile(Catalogue& cat, platform::File& in, const CatalogueLimits& limits,
                             platform::FileBytes* bytes) {
  platform::FileBytes read = platform::readToEnd(in);
  LoadResult r = decode(read.view(), limits, cat);
  if (bytes) *bytes = std::move(read);
  const bool closed = in.close();
  if (r.outcome == LoadOutcome::Loaded) r.closeFailed = !closed;
  return r;
}

bool writeCatalogue(const Catalogue& cat, platform::File& out) {
  const std::string bytes = encode(cat);
  return out.writeBytes(bytes.data(), bytes.size());
}

}  // namespace catalogue
