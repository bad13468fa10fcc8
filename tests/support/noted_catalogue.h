#pragma once
// A small catalogue with a companion index kept, for the tests of the
// index's files and of the commands that must keep it in step: three
// disks (the last two of one name, as a merge leaves them), a
// subdirectory, files with and without notes, an archive with members.

#include <map>
#include <string>

#include "catalogue/catalogue.h"
#include "checksum/crc32.h"
#include "checksum/sha1.h"
#include "program/program.h"
#include "support/catalogue_builder.h"

namespace testing_support {

inline companion::Sums sumsOf(const std::string& bytes) {
  return companion::Sums{checksum::Crc32::of(bytes.data(), bytes.size()),
                         checksum::Sha1::of(bytes.data(), bytes.size())};
}

/// Gives file `index` (or disk `index`) the notes `n`.
inline void noteFile(catalogue::Catalogue& cat, uint16_t index, catalogue::FileNotes n) {
  cat.file(index).notes = cat.notes.add(std::move(n));
}
inline void noteDisk(catalogue::Catalogue& cat, uint16_t index, catalogue::DiskNotes n) {
  cat.volume(index).notes = cat.notes.add(std::move(n));
}

/// Adds the sample to `p`'s catalogue and keeps a companion index.
inline void addNotedSample(program::Program& p) {
  catalogue::Catalogue& cat = p.cat;
  CatalogueBuilder b(p);
  cat.notes.kept = true;
  cat.notes.settings.fillChecksums = true;
  const uint16_t games = b.volume("GAMES 1");
  const uint16_t docs = b.subdir(games, "\\DOCS");
  b.file(games, 0, "README.TXT", 44, 0x0E26, 0x6000, "a comment");
  const uint16_t copyright = b.file(games, docs, "COPYRI~1.TXT", 3);
  noteFile(cat, copyright, {"COPYRIGHT.txt", 3, sumsOf("abc"), std::nullopt});
  const uint16_t tools = b.file(games, 0, "TOOLS.ARC", 900);
  noteFile(cat, tools, {std::nullopt, 900, sumsOf(std::string(900, 't')), std::nullopt});
  noteFile(cat, b.member(tools, "GAME.EXE", 5000),
           {"game.exe", std::nullopt, std::nullopt,
            companion::MemberCrc{companion::MemberCrcKind::Crc32, 0xDEADBEEFu}});
  noteFile(cat, b.member(tools, "DATA.BIN", 100),
           {"DATA.BIN", std::nullopt, std::nullopt,
            companion::MemberCrc{companion::MemberCrcKind::Crc16, 0x1234u}});
  noteDisk(cat, games,
           {"/home/me/Games 1 (1987).imd", "ImageDisk image", 380000u, sumsOf("imd"), 368640u,
            sumsOf("sectors"), companion::Timestamp{2024, 2, 29, 23, 59, 58}});
  const uint16_t twin = b.volume("TWIN");
  noteFile(cat, b.file(twin, 0, "A.TXT", 1), {"a.txt", 1, sumsOf("a"), std::nullopt});
  const uint16_t other = b.volume("TWIN");
  noteFile(cat, b.file(other, 0, "A.TXT", 1), {"other a.txt", 1, sumsOf("b"), std::nullopt});
  b.file(other, 0, "B.TXT", 1);
  noteDisk(
      cat, other,
      {"/x/twin.img", "raw image", 368640u, sumsOf("twin"), 368640u, sumsOf("twin"), std::nullopt});
}

/// Every record's notes, by what identifies it: "DISK#n" for the n-th
/// disk of its name, "DISK#n:\\DIR\\NAME.EXT" for a file (":ARCHIVE.EXT>"
/// before a member's name).
inline std::map<std::string, std::string> notesByRecord(const catalogue::Catalogue& cat) {
  std::map<std::string, std::string> out;
  std::map<std::string, int> seen;
  std::vector<std::string> diskKeys;
  for (const catalogue::VolumeEntry& v : cat.volumes) {
    diskKeys.push_back(std::string(v.name, 11) + "#" + std::to_string(++seen[v.name]));
  }
  auto describe = [](const auto* n) -> std::string {
    if (!n) return "-";
    std::string s;
    if constexpr (std::is_same_v<std::decay_t<decltype(*n)>, catalogue::FileNotes>) {
      s = n->longName.value_or("") + "|" + (n->content ? std::to_string(n->content->crc32) : "") +
          "|" + (n->memberCrc ? std::to_string(n->memberCrc->value) : "");
    } else {
      s = n->sourcePath + "|" + n->sourceKind + "|" + (n->image ? "image" : "") +
          (n->indexedAt ? "|at" : "");
    }
    return s;
  };
  for (size_t i = 0; i < cat.volumes.size(); ++i) {
    out[diskKeys[i]] = describe(cat.notes.disk(cat.volumes[i].notes));
  }
  for (const catalogue::FileEntry& f : cat.files) {
    auto nameOf = [](const catalogue::FileEntry& e) {
      return e.ext[0] ? std::string(e.name) + "." + e.ext : std::string(e.name);
    };
    const catalogue::FileEntry& placed = f.isArcMember() ? cat.file(f.dir) : f;
    std::string key = diskKeys[f.volumeIndex()] + ":" + catalogue::dirPath(cat, placed.dir) + "\\" +
                      (f.isArcMember() ? nameOf(placed) + ">" : "") + nameOf(f);
    out[key] = describe(cat.notes.file(f.notes));
  }
  return out;
}

}  // namespace testing_support
