#pragma once
// Floppy images for the benchmarks that read collections of them: a
// 1.44M FAT image with a dozen files, made once with mkfs.fat and mcopy,
// and copies of it with labels of their own.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace bench {

namespace fs = std::filesystem;

inline std::vector<uint8_t> readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// A 1.44M floppy with a dozen files in three directories, one of them
// 600K of data that does not compress, as a full disk of programs would.
inline bool makeBase(const fs::path& work, const fs::path& image) {
  fs::path tree = work / "tree";
  fs::create_directories(tree / "UTIL" / "DOCS");
  std::mt19937 rng(42);
  std::vector<uint8_t> noise(600 * 1024);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(rng());
  writeFile(tree / "PROGRAM.EXE", noise);
  for (int i = 0; i < 10; ++i) {
    std::string text(3000 + i * 500, static_cast<char>('a' + i));
    writeFile(tree /
                  (i < 4   ? fs::path("UTIL")
                   : i < 7 ? fs::path("UTIL/DOCS")
                           : fs::path("")) /
                  ("FILE" + std::to_string(i) + ".TXT"),
              std::vector<uint8_t>(text.begin(), text.end()));
  }
  std::string cmd = "export MTOOLS_SKIP_CHECK=1; mkfs.fat -C -n BASE '" + image.string() +
                    "' 1440 >/dev/null && mcopy -s -m -i '" + image.string() + "' '" +
                    tree.string() + "'/* ::";
  return std::system(cmd.c_str()) == 0;
}

// The base image labelled DISKnnnn, in its root directory and boot sector.
inline std::vector<uint8_t> labelled(std::vector<uint8_t> image, int n) {
  char label[12];
  std::snprintf(label, sizeof label, "DISK%04d   ", n % 10000);
  std::memcpy(&image[43], label, 11);
  const size_t root = 19 * 512;
  for (size_t at = root; at < root + 224 * 32; at += 32) {
    if (image[at + 11] == 0x08) std::memcpy(&image[at], label, 11);
  }
  return image;
}

}  // namespace bench
