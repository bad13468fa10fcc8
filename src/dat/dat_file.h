#pragma once
// A Logiqx XML DAT as read: the list of known dumps that preservation
// groups publish. Each game (or machine) names the ROMs (files) it is made
// of, with their sizes and checksums. Texts are UTF-8, as the XML parser
// gives them, and not yet cleaned for a screen.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "checksum/sha1.h"

namespace dat {

using Md5Digest = std::array<uint8_t, 16>;

struct DatRom {
  std::string name;
  std::optional<uint64_t> size;
  std::optional<uint32_t> crc32;
  std::optional<Md5Digest> md5;
  std::optional<checksum::Sha1Digest> sha1;
  std::string status;  // as the DAT says: "baddump", "nodump", "verified", ..., or ""
};

struct DatGame {
  std::string name;
  std::string description;
  std::vector<DatRom> roms;
};

struct DatHeader {
  std::string name;
  std::string description;
  std::string version;
};

struct DatFile {
  DatHeader header;
  std::vector<DatGame> games;
};

}  // namespace dat
