#pragma once
// State kept by the directory scan and the A command while disks are indexed.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace program {

/// The scan's running state.
struct IndexingState {
  uint16_t currentDir = 0;    // subdirectory index new files receive
  uint16_t driveTurn = 0;     // indexing drive (0 or 1) the next disk is read from
  bool stopped = false;       // Ctrl-C stopped the scan of the current disk
  bool limitReached = false;  // the file or subdirectory table stopped the current disk's scan
  /// The files' contents are read for their checksums whatever the
  /// companion index's own setting says (the command line's --checksums).
  bool checksumsAsked = false;
  /// Set from outside (a run of many disks that was stopped): stops the
  /// scan as Ctrl-C does, and no reading clears it. None in the program.
  const std::atomic<bool>* cancel = nullptr;
  /// What the answers of the drive told of the current disk while it was
  /// read: what could not be read of its medium, and the directories that
  /// could not be read in full.
  std::vector<std::string> diskProblems;
  std::vector<std::string> unreadDirectories;
};

}  // namespace program
