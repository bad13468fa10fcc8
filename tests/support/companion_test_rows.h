#pragma once
// A small companion index's rows for tests and the fuzz target: two disks
// (one with every value, one with none it may leave out), a plain file, a
// file with its checksums and long name, and archive members of both CRC
// kinds.

#include <string>

#include "checksum/sha1.h"
#include "companion/companion_rows.h"

namespace companion_test {

inline checksum::Sha1Digest sha1Of(const std::string& text) {
  return checksum::Sha1::of(text.data(), text.size());
}

inline companion::CompanionRows sampleRows() {
  using namespace companion;
  CompanionRows rows;
  rows.catalogue = CatalogueStamp{4711, sha1Of("GAMES.DIR")};
  rows.settings.fillChecksums = true;

  DiskRow full;
  full.number = 1;
  full.name = "GAMES 1    ";
  full.sourcePath = "/home/me/floppies/Games 1 (1987).imd";
  full.sourceKind = "imd";
  full.sourceSize = 380000;
  full.image = Sums{0xCBF43926u, sha1Of("image")};
  full.sectorsSize = 368640;
  full.sectors = Sums{0x0000000Au, sha1Of("sectors")};
  full.indexedAt = Timestamp{2024, 1, 6, 23, 59, 58};
  DiskRow bare;
  bare.number = 2;
  bare.name = "TOOLS      ";
  rows.disks = {full, bare};

  FileRow plain;
  plain.disk = 1;
  plain.number = 1;
  plain.name = "README";
  FileRow named = plain;
  named.number = 2;
  named.directory = "\\DOCS";
  named.name = "COPYRI~1";
  named.extension = "TXT";
  named.longName = "COPYRIGHT.txt \xE2\x98\xBA";
  named.contentSize = 3;
  named.content = Sums{0x352441C2u, sha1Of("abc")};
  FileRow zipped = plain;
  zipped.number = 3;
  zipped.name = "GAME";
  zipped.extension = "EXE";
  zipped.holder = "GAMES.ZIP";
  zipped.longName = "game.exe";
  zipped.memberCrc = MemberCrc{MemberCrcKind::Crc32, 0x00ABCDEFu};
  FileRow arced = zipped;
  arced.disk = 2;
  arced.number = 1;
  arced.holder = "TOOLS.ARC";
  arced.longName.reset();
  arced.memberCrc = MemberCrc{MemberCrcKind::Crc16, 0x0F0Fu};
  rows.files = {plain, named, zipped, arced};
  return rows;
}

}  // namespace companion_test
