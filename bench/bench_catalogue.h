#pragma once
// The inputs of the benchmarks: catalogue files of a given size written
// byte by byte in the catalogue file format (so they do not depend on the
// code under test), directory trees for indexing, and programs whose limits
// come from a configuration file.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/catalogue.h"
#include "config/config_defaults.h"
#include "program/program.h"
#include "setup/config_file.h"
#include "setup/size_limits.h"

namespace bench {

/// What the files of a generated catalogue carry besides their 25 bytes.
enum class Texts {
  None,   // no comment, no category
  Short,  // every file a comment of 30 to 50 characters and a category of 10 to 15
  Full,   // every file a comment and a category of 254 characters that differ
          // only in their last characters (the hardest case for a comparison)
};

inline const char* textsName(Texts t) {
  return t == Texts::None    ? "no comments"
         : t == Texts::Short ? "with comments"
                             : "254-byte comments";
}

/// The shape of a generated catalogue.
struct CatalogueShape {
  uint32_t files = 1000;
  Texts texts = Texts::None;
  uint32_t filesPerDisk = 400;
  uint32_t filesPerDir = 27;
  uint32_t seed = 1;
};

/// A small deterministic generator (the same catalogue on every machine).
struct Random {
  uint32_t state;
  explicit Random(uint32_t seed) : state(seed * 2654435761u + 1) {}
  uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  uint32_t below(uint32_t n) { return next() % n; }
};

namespace detail {
inline void put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
inline void put32(std::string& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
inline std::string fullText(const char* stem, uint32_t i, uint32_t variant) {
  std::string t(stem);
  while (t.size() < 244) t += " and more of the same words";
  t.resize(244);
  char tail[16];
  std::snprintf(tail, sizeof tail, "%010u", variant * 100003u + i);
  return t + tail;  // 254 characters
}
}  // namespace detail

/// The bytes of a catalogue file of `shape.files` files on disks of
/// `filesPerDisk` files with a subdirectory per `filesPerDir` files; one
/// file in 40 is an .ARC file followed by three members.
inline std::string catalogueBytes(const CatalogueShape& shape) {
  using detail::put16;
  using detail::put32;
  Random random(shape.seed);
  const uint32_t n = shape.files;
  const uint32_t disks = (n + shape.filesPerDisk - 1) / shape.filesPerDisk + (n == 0);
  const uint32_t dirsPerDisk = std::max<uint32_t>(1, shape.filesPerDisk / shape.filesPerDir);
  const uint32_t dirs = 1 + disks * dirsPerDisk;
  std::string out = "DRAVENTO\n3.1\n";
  put16(out, disks);
  put16(out, dirs);
  put16(out, n);
  for (uint32_t v = 0; v < disks; ++v) {
    char name[16];
    std::snprintf(name, sizeof name, "DISK%-7u", v);
    out.append(name, 11);
    put32(out, 1457664);
    put32(out, random.below(1457664));
    const uint32_t first = v * shape.filesPerDisk;
    put16(out, std::min(shape.filesPerDisk, n - std::min(n, first)));
    put16(out, dirsPerDisk);
    put16(out, 0x0E21);
    out += 'N';
  }
  put16(out, 0);
  out += "Root\n";
  for (uint32_t v = 0; v < disks; ++v) {
    for (uint32_t d = 0; d < dirsPerDisk; ++d) {
      put16(out, v);
      char path[64];
      std::snprintf(path, sizeof path, "\\PROJECTS\\%c%u\\SUB%u",
                    'A' + static_cast<int>(random.below(26)), d % 7, d);
      out += path;
      out += '\n';
    }
  }
  static const char* const kExts[] = {"COM", "EXE", "TXT", "DOC", "BAS", "C", "H", "PAS", ""};
  static const char* const kCategories[] = {"Utilities", "Games",          "Text",  "Programming",
                                            "Graphics",  "Communications", "Sound", "Business"};
  uint32_t archive = 0;
  int membersLeft = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t v = std::min(i / shape.filesPerDisk, disks - 1);
    char name[9] = {}, ext[4] = {};
    const uint32_t length = 1 + random.below(8);
    for (uint32_t c = 0; c < length; ++c) name[c] = static_cast<char>('A' + random.below(26));
    bool member = membersLeft > 0;
    if (member) {
      --membersLeft;
    } else if (i % 40 == 7 && i + 3 < n && (i + 3) / shape.filesPerDisk == v) {
      std::snprintf(ext, sizeof ext, "ARC");
      archive = i;
      membersLeft = 3;
    } else {
      std::snprintf(ext, sizeof ext, "%s", kExts[random.below(9)]);
    }
    if (member) std::snprintf(ext, sizeof ext, "%s", kExts[random.below(9)]);
    out.append(name, 9);
    out.append(ext, 4);
    put16(out,
          ((5 + random.below(20)) << 9) | ((1 + random.below(12)) << 5) | (1 + random.below(28)));
    put16(out, random.next() & 0xFFFF);
    put32(out, random.below(1000000));
    put16(out, member ? (v | catalogue::ARC_MEMBER) : v);
    const uint32_t r = random.below(dirsPerDisk + 1);  // the root, or a subdirectory of the disk
    put16(out, member ? archive : r == dirsPerDisk ? 0 : 1 + v * dirsPerDisk + r);
    switch (shape.texts) {
      case Texts::None:
        out += "  ";
        break;
      case Texts::Short: {
        char comment[80];
        std::snprintf(comment, sizeof comment, "Comment %u on a file of disk %u, %s",
                      random.below(100000), v, i % 2 ? "kept" : "a first version");
        out += 'C';
        out += comment;
        out += "\nC";
        out += kCategories[random.below(8)];
        out += ' ';
        out += std::to_string(random.below(100));
        out += '\n';
        break;
      }
      case Texts::Full:
        out += 'C';
        out += detail::fullText("A comment that says much", random.below(n), 1);
        out += "\nC";
        out += detail::fullText("A category of many words", random.below(n), 2);
        out += '\n';
        break;
    }
  }
  return out;
}

/// Writes `bytes` to `path`.
inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// A directory tree of `files` files in `dirs` directories under `root`
/// (directories TOPn in the root and SUBn.D in each, files F0000000.DAT on,
/// spread over all of them in turn), and a volume label file.
inline void makeTree(const std::filesystem::path& root, uint32_t files, uint32_t dirs) {
  namespace fs = std::filesystem;
  fs::create_directories(root);
  const uint32_t top = std::max<uint32_t>(1, dirs / 30);
  std::vector<fs::path> all;
  for (uint32_t t = 0; t < top && all.size() < dirs; ++t) {
    fs::path topDir = root / ("TOP" + std::to_string(t));
    fs::create_directory(topDir);
    all.push_back(topDir);
    for (uint32_t s = 0; s < 29 && all.size() < dirs; ++s) {
      fs::path sub = topDir / ("SUB" + std::to_string(s) + ".D");
      fs::create_directory(sub);
      all.push_back(sub);
    }
  }
  for (uint32_t t = top; all.size() < dirs; ++t) {
    all.push_back(root / ("TOP" + std::to_string(t)));
    fs::create_directory(all.back());
  }
  for (uint32_t i = 0; i < files; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%07u.DAT", i);
    std::ofstream(all[i % all.size()] / name) << std::string(i % 700, 'x');
  }
  std::ofstream(root / ".dravento-label") << "BENCH      \n";
}

/// Waits until a tree made just now has settled: the host directory drive
/// reads a directory that changed in the last few seconds afresh for every
/// search (a change within the file system's time step would not show),
/// where a tree that has stood a while is read once per directory, as the
/// disks a user catalogues have.
inline void letSettle() { std::this_thread::sleep_for(std::chrono::milliseconds(4500)); }

/// The limits a benchmark gives its program.
struct Limits {
  uint16_t files = 0;
  uint16_t disks = 0;
  uint16_t subdirs = 0;
};

/// Sets the program up as start-up does, from the defaults and the
/// configuration file `configName`, which is first written with `limits`.
/// The configuration keeps limits at most setup::kMaxTableSize; a larger
/// limit (the file format's own maximum) is then set on the record and the
/// tables directly. Returns true when the file's limits were taken as they are.
inline bool configureWithLimits(program::Program& p, const std::string& configName,
                                const Limits& limits) {
  config::setStartupDefaults(p.cfg, p.os.coreLeft());
  p.cfg.maxFiles = limits.files;
  p.cfg.maxDisks = limits.disks;
  p.cfg.maxSubdirs = limits.subdirs;
  setup::writeConfiguration(p, configName);
  config::setStartupDefaults(p.cfg, p.os.coreLeft());
  const setup::SizeLimits none;
  if (setup::readConfiguration(p, configName) != 1) {
    std::fprintf(stderr, "the configuration file %s could not be read\n", configName.c_str());
    std::exit(1);
  }
  setup::applyLimits(p, none);
  if (p.cfg.maxFiles == limits.files && p.cfg.maxDisks == limits.disks &&
      p.cfg.maxSubdirs == limits.subdirs) {
    return true;
  }
  p.cfg.maxFiles = limits.files;
  p.cfg.maxDisks = limits.disks;
  p.cfg.maxSubdirs = limits.subdirs;
  catalogue::allocateCatalogue(p.cat, limits.files, limits.disks, limits.subdirs);
  return false;
}

/// Limits that hold a generated catalogue of `shape` (the file count at
/// least `least`).
inline Limits limitsFor(const CatalogueShape& shape, uint32_t least = 0) {
  const uint32_t disks = shape.files / shape.filesPerDisk + 2;
  const uint32_t dirs = disks * std::max<uint32_t>(1, shape.filesPerDisk / shape.filesPerDir) + 2;
  auto cap = [](uint32_t v) { return static_cast<uint16_t>(std::min<uint32_t>(v, 65534)); };
  return {cap(std::max(shape.files + 1, least)), cap(disks), cap(dirs)};
}

}  // namespace bench
