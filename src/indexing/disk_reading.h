#pragma once
// Reading one disk into the catalogue, as the A command does once it has
// the disk's name: the walk of its tree, the report of what could not be
// read, and the volume entry. The A command and `dravento --add` both read
// every disk through here, so that they cannot come to read a disk
// differently.

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace program {
struct Program;
}  // namespace program

namespace indexing {

/// How reading a disk ended.
enum class DiskReading {
  Added,    // the disk is the catalogue's last volume
  Stopped,  // Ctrl-C stopped the walk: the catalogue is as it was before
};

/// Reads the disk in the drive whose root is `root` ("A:\\") into the
/// catalogue as its next volume, named `name` (11 characters), with the
/// disk space and the problems of the drive's answer `answer`: walks its
/// tree (with the scan's messages and limits), tells what could not be
/// read of the disk, and appends the volume with its counts, sizes, date
/// and bootable flag. The catalogue is not marked unsaved here. Ctrl-C
/// during the walk takes back what it added, says "*** Command aborted ***"
/// and answers Stopped.
DiskReading readDisk(program::Program& p, const char* root, const std::string& name,
                     const platform::DriveSpace& answer);

/// The disk just read (the last volume, its files from `firstFile` on)
/// takes the place of the volume `oldIndex` of the same name: the old
/// disk's comments and categories go to the matching files of the new one,
/// and the old disk is removed with "Volume %s replaced".
void replaceDisk(program::Program& p, uint16_t oldIndex, uint16_t firstFile);

}  // namespace indexing
