/*
 * Keeps the table limits in the configuration within bounds and makes the catalogue's tables
 * follow them.
 */
#include "setup/size_limits.h"

#include <new>
#include <stdexcept>

#include "program/program.h"
#include "setup/catalogue_notices.h"

namespace setup {

uint16_t tableLimit(long value, uint16_t lowest) {
  // A negative value gives the maximum, not the lowest, so this test must come before the next
  // one.
  if (value < 0 || value > kMaxTableSize) return kMaxTableSize;
  if (value < lowest) return lowest;
  return static_cast<uint16_t>(value);
}

void keepLimitsInRange(config::ConfigRecord& cfg) {
  if (cfg.maxDisks > kMaxStoredDisks) cfg.maxDisks = kMaxStoredDisks;
  if (cfg.maxSubdirs < kMinSubdirs) cfg.maxSubdirs = kMinSubdirs;
}

SizeLimits currentLimits(const config::ConfigRecord& cfg) {
  return SizeLimits{cfg.maxFiles, cfg.maxDisks, cfg.maxSubdirs};
}

void applyLimits(program::Program& p, const SizeLimits& old) {
  // Clamping comes before the comparison, so a limit that clamps back to its old value causes no
  // question and no new tables.
  keepLimitsInRange(p.cfg);
  if (currentLimits(p.cfg) == old) return;
  if (p.cat.volumeCount() > 0) {
    p.con.printf(
        "\nSize limits cannot be changed with a database in core.\n"
        "Do you want to erase data in core? ");
    if (!p.con.askYesNo(console::DefaultAnswer::No)) {
      // All three limits return to the old values, so the settings go on describing the tables
      // that stay in place.
      p.cfg.maxFiles = old.files;
      p.cfg.maxDisks = old.disks;
      p.cfg.maxSubdirs = old.subdirs;
      return;
    }
  }
  try {
    allocateCatalogue(p.cat, p.con, p.cfg.maxFiles, p.cfg.maxDisks, p.cfg.maxSubdirs);
  } catch (const std::bad_alloc&) {
    // Both exceptions mean that tables of this size cannot be had, so both stop the program with
    // one message.
    p.con.fatalStop("Out of memory in configuration routine");
  } catch (const std::length_error&) {
    p.con.fatalStop("Out of memory in configuration routine");
  }
}

}  // namespace setup
