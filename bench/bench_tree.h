#pragma once
// What the indexing benchmarks share: the generated tree and
// the program that indexes drive A.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "program/program.h"

namespace bench {

/// `top` directories TOPn under `root`, `perTop` subdirectories SUBn.D in
/// each, and `files` files F0000000.DAT... spread over all of them in turn,
/// file i holding i % `sizeModulo` bytes. Gives the directories made.
inline std::vector<std::filesystem::path> makeTree(const std::filesystem::path& root, int top,
                                                   int perTop, int files, int sizeModulo) {
  std::vector<std::filesystem::path> dirs;
  for (int t = 0; t < top; ++t) {
    std::filesystem::path topDir = root / ("TOP" + std::to_string(t));
    std::filesystem::create_directories(topDir);
    dirs.push_back(topDir);
    for (int s = 0; s < perTop; ++s) {
      std::filesystem::path sub = topDir / ("SUB" + std::to_string(s) + ".D");
      std::filesystem::create_directories(sub);
      dirs.push_back(sub);
    }
  }
  for (int i = 0; i < files; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%07d.DAT", i);
    std::ofstream(dirs[static_cast<size_t>(i) % dirs.size()] / name)
        << std::string(static_cast<size_t>(i % sizeModulo), 'x');
  }
  return dirs;
}

/// A fresh program on `os` with a catalogue for `maxFiles` files and 1,000
/// subdirectories and the disks reset: ready to index "A:\".
struct ScanProgram {
  program::Program p;
  explicit ScanProgram(platform::Platform& os, uint16_t maxFiles = 20000) : p(os) {
    p.cfg.maxFiles = maxFiles;
    p.cfg.maxSubdirs = 1000;
    catalogue::allocateCatalogue(p.cat, p.cfg.maxFiles, p.cfg.maxDisks, p.cfg.maxSubdirs);
    os.resetDisks();
  }
};

}  // namespace bench
