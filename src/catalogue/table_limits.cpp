/*
 * Turns the counts of a catalogue into table limits that stay within the stored maxima, and into
 * the sentence telling the user which limits a file needs and where to set them. Neither function
 * keeps any state.
 */
#include "catalogue/table_limits.h"

#include <algorithm>

namespace catalogue {

NeededLimits limitsFor(const CatalogueCounts& counts) {
  NeededLimits out;
  out.files = std::min(counts.files, kMostStoredCount);
  out.disks = std::min(counts.volumes, kMostStoredDisks);
  // No subdirectories still gives 1, and a count of 0xFFFF comes down to 0xFFFE.
  out.subdirs = std::clamp<uint16_t>(counts.dirs, 1, kMostStoredCount);
  return out;
}

std::string limitsNeededLine(const CatalogueCounts& counts) {
  // Larger file and subdirectory counts are bad counts, never read this far.
  if (counts.volumes > kMostStoredDisks) {
    return "No limits hold it: a catalogue has at most " + std::to_string(kMostStoredDisks) +
           " disks and " + std::to_string(kMostStoredCount) + " files and subdirectories.";
  }
  const std::string needed = "It needs limits of at least " + std::to_string(counts.files) +
                             " files, " + std::to_string(counts.volumes) + " disks, " +
                             std::to_string(counts.dirs) + " subdirectories";
  // The largest count alone decides: 20000 files with 3 disks exceed 16379, so the longer sentence
  // naming the configuration file is given.
  if (std::max({counts.files, counts.volumes, counts.dirs}) <= kMostTypedLimit) {
    return needed + ": set them with O.";
  }
  return needed + ": O sets up to " + std::to_string(kMostTypedLimit) +
         ", the configuration file up to " + std::to_string(kMostStoredCount) + " (" +
         std::to_string(kMostStoredDisks) + " disks); see dravento(1), FILES.";
}

}  // namespace catalogue
