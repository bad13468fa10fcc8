#pragma once
// A walk of a drive's whole tree as a catalogue scan makes it: every
// directory searched, every file opened and read to its end. The tests and
// fuzz targets of the drives walk them so.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/drive.h"

namespace platform {

struct WalkLimits {
  /// What the searches select (see Platform::findFirst).
  uint8_t attributes = kDirectory | kHidden | kSystem;
  /// Directories nested deeper than this (the root is 0) are not entered:
  /// they make the walk endless.
  int maxDepth = 40;
  /// Stops reading a file once it gave more bytes than its entry's size
  /// (which then is in DriveWalk::overran). Off, every file is read to its
  /// end: two entries may carry one name, and the first is opened.
  bool withinEntrySize = false;
};

/// What a walk met.
struct DriveWalk {
  std::vector<std::string> paths;               // every entry, "\\DIR\\NAME", in walk order
  std::map<std::string, std::string> contents;  // the bytes of every file that opened
  std::vector<std::string> overran;             // files that gave more than their size
  bool endless = false;                         // a directory lay deeper than maxDepth
};

/// Walks `drive` from its root; the entries "." and ".." are passed over.
DriveWalk walkDrive(Drive& drive, const WalkLimits& limits = {});

}  // namespace platform
