// Checksums of disk images: SHA-1 and CRC-32 of each file, read whole as
// the indexer reads an image, beside `sha1sum` of the same files. 1,000
// images of 1,474,560 bytes (a 1.44 MB floppy) by default.
//
//   checksum_bench [--runs N] [--dir DIR] [--images N] [--bytes N]
//
// The aim is set for what `--add --checksums` will do: the image's
// checksums and then those of its decoded sectors and its files, that is
// the bytes hashed twice, within 1.5 times sha1sum reading them once.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench_harness.h"
#include "checksum/crc32.h"
#include "checksum/sha1.h"
#include "checksum/sha1_blocks.h"

namespace {

/// Reads the file at `path` whole into `buffer`; false when it cannot.
bool readWhole(const std::string& path, std::vector<uint8_t>& buffer) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  buffer.clear();
  size_t have = 0;
  for (;;) {
    if (buffer.size() - have < 65536) buffer.resize(have + (1 << 20));
    const ssize_t n = read(fd, buffer.data() + have, buffer.size() - have);
    if (n <= 0) {
      close(fd);
      buffer.resize(have);
      return n == 0;
    }
    have += static_cast<size_t>(n);
  }
}

/// The checksums of every image, `passes` times over its bytes; the bytes
/// of the digests are kept so that nothing is left out.
/// With `plainSha1`, the SHA-1 is taken by the plain C++ compression even
/// where the processor has the SHA extensions (whole blocks only).
uint32_t checksumAll(const std::vector<std::string>& paths, bool withCrc, int passes,
                     bool plainSha1) {
  static std::vector<uint8_t> buffer;
  uint32_t kept = 0;
  for (const std::string& path : paths) {
    if (!readWhole(path, buffer)) {
      std::fprintf(stderr, "cannot read %s\n", path.c_str());
      std::exit(1);
    }
    for (int pass = 0; pass < passes; ++pass) {
      if (plainSha1) {
        uint32_t state[5] = {};
        checksum::sha1BlocksPortable(state, buffer.data(), buffer.size() / 64);
        kept += state[0];
      } else {
        kept += checksum::Sha1::of(buffer.data(), buffer.size())[0];
      }
      if (withCrc) kept += checksum::Crc32::of(buffer.data(), buffer.size());
    }
  }
  return kept;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = bench::runsFrom(argc, argv);
  const std::filesystem::path base = bench::workBase(argc, argv);
  const size_t images = std::stoul(bench::optionValue(argc, argv, "--images", "1000"));
  const size_t bytes = std::stoul(bench::optionValue(argc, argv, "--bytes", "1474560"));
  bench::ScratchDirectory dir("dravento-checksum-bench", base);
  if (chdir(dir.path().c_str()) != 0) return 1;

  std::vector<std::string> paths;
  std::mt19937_64 random(26);
  std::vector<uint64_t> words(bytes / 8 + 1);
  for (size_t i = 0; i < images; ++i) {
    for (uint64_t& w : words) w = random();
    paths.push_back("IMAGE" + std::to_string(i) + ".IMG");
    if (std::FILE* f = std::fopen(paths.back().c_str(), "wb")) {
      std::fwrite(words.data(), 1, bytes, f);
      std::fclose(f);
    }
  }
  std::fclose(std::fopen("EMPTY", "wb"));

  bench::printTableHead(runs, base);
  char size[64];
  std::snprintf(size, sizeof size, "%zu images of %zu bytes", images, bytes);
  struct Task {
    const char* name;
    bool withCrc;
    int passes;
    double aim;
    bool plainSha1 = false;
  };
  for (const Task& task :
       {Task{"SHA-1 of each image", false, 1, 0},
        Task{"SHA-1 of each image, plain C++ (no SHA extensions)", false, 1, 0, true},
        Task{"SHA-1 and CRC-32 of each image", true, 1, 0},
        Task{"the same twice over (image, then sectors and files)", true, 2, 1.5}}) {
    bench::Comparison c;
    c.task = task.name;
    c.size = size;
    c.reference = "sha1sum";
    c.ours = [&] { checksumAll(paths, task.withCrc, task.passes, task.plainSha1); };
    c.tool = [&](int) {
      bench::Tool t{{"sha1sum"}, "", "/dev/null"};
      t.argv.insert(t.argv.end(), paths.begin(), paths.end());
      return t;
    };
    c.repeatable = false;
    c.toolStartup = {{"sha1sum", "EMPTY"}, "", "/dev/null"};
    c.aim = task.aim;
    bench::compare(c, runs);
  }
  return 0;
}
