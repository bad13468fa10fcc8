#pragma once
// What kind of floppy image a file is: a raw sector dump, a sector image in
// one of the preservation formats that libdsk reads, or a packed file
// (zip, 7z, gzip, tar) that holds images. The contents decide where they
// can (every format but CFI carries a signature); the name decides the rest.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

/// The shape of an image file.
enum class DiskImageKind {
  Raw,             // the sectors one after another, as DOS numbers them
  ImageDisk,       // .IMD
  TeleDisk,        // .TD0, plain or with advanced compression
  CopyQM,          // .CQM
  ApriDisk,        // .DSK with the ApriDisk signature
  CpcDsk,          // .DSK of the CPC emulators
  CpcExtendedDsk,  // .DSK of the CPC emulators, extended
  Cfi,             // .CFI, known by its name only
  Ldbs,            // libdsk's own block store
  Packed,          // .zip, .7z, .gz, .tar
};

/// The kind of a file named `name` whose first bytes are `head` (as many
/// as the file has, up to 512).
DiskImageKind classifyDiskImage(const std::string& name, const uint8_t* head, size_t n);

/// True for kinds read through libdsk.
bool isSectorImageKind(DiskImageKind kind);

/// libdsk's driver name for a sector image kind ("imd", "tele", ...).
const char* sectorImageDriver(DiskImageKind kind);

/// True when libdsk writes the kind back faithfully, so that a label can
/// be changed on it.
bool sectorImageWritable(DiskImageKind kind);

/// The kind's name in messages ("ImageDisk", "TeleDisk", ...).
const char* diskImageKindName(DiskImageKind kind);

/// True for names whose extension is one of a floppy image's, in any case:
/// .img .ima .vfd .flp .dsk (raw or a sector image), .imd .td0 .cqm .cfi
/// .ldbs (sector images) and the packed kinds (see isPackedImageName).
bool isDiskImageName(const std::string& name);

/// True for names ending in .zip, .7z, .gz, .tgz or .tar, in any case.
bool isPackedImageName(const std::string& name);

}  // namespace platform
