#pragma once
// The limits the scan and the archive reader stop at: table sizes, memory
// and the user's Ctrl-C.

#include <algorithm>
#include <cstdint>

#include "program/program.h"

namespace indexing {

/// Files the catalogue may hold: the configured maximum, never more than
/// the table was allocated for.
inline uint16_t fileLimit(const program::Program& p) {
  return std::min<uint16_t>(p.cfg.maxFiles, p.cat.maxFiles());
}

/// Subdirectory entries the catalogue may hold, likewise.
inline uint16_t subdirLimit(const program::Program& p) {
  return std::min<uint16_t>(p.cfg.maxSubdirs, p.cat.maxSubdirs());
}

/// True once Ctrl-C has asked the scan of the current disk to stop: the
/// break flag is polled and the stop is remembered for the whole scan.
inline bool scanStopped(program::Program& p) {
  if (!p.indexing.stopped &&
      (p.breakFlag.load() || (p.indexing.cancel && p.indexing.cancel->load()))) {
    p.indexing.stopped = true;
  }
  return p.indexing.stopped;
}

/// Below this many free bytes a directory's search stops.
constexpr uint32_t kScanMemoryReserve = 2048;

}  // namespace indexing
