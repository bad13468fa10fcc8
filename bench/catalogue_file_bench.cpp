// Loads and writes a catalogue file at the largest limits (16379 disks,
// subdirectories and files, comments and categories on a third of the
// files) through the real platform, and sets the times beside a plain copy
// of the same bytes and the heap the load takes beside the file's size.

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_notices.h"
#include "catalogue/console.h"
#include "platform/posix/posix_platform.h"
#include "support/memory_drive.h"

namespace {

constexpr uint16_t kLimit = 16379;
constexpr int kRounds = 20;

size_t heapInUse() { return mallinfo2().uordblks; }

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void fill(catalogue::Catalogue& cat) {
  for (uint16_t v = 0; v < kLimit; ++v) {
    auto vol = std::make_unique<catalogue::VolumeEntry>();
    std::snprintf(vol->name, sizeof vol->name, "DISK%-7u", v);
    vol->totalBytes = 362496;
    vol->freeBytes = 1024u * v;
    vol->fileCount = 1;
    vol->dirCount = 1;
    cat.volumes[v] = std::move(vol);
  }
  cat.volumeCount = kLimit;
  for (uint16_t d = 1; d < kLimit; ++d) {
    char path[40];
    std::snprintf(path, sizeof path, "\\PROJECTS\\SUBDIR%u", d);
    cat.dirPath[d].set(path);
    cat.dirVolume[d] = d;
  }
  cat.dirCount = kLimit;
  for (uint16_t i = 0; i < kLimit; ++i) {
    auto f = std::make_unique<catalogue::FileEntry>();
    std::snprintf(f->name, sizeof f->name, "F%05u", i);
    std::memcpy(f->ext, "TXT", 3);
    f->size = 1000u + i;
    f->volume = i;
    f->dir = static_cast<uint16_t>(i % kLimit);
    if (i % 3 == 0) {
      f->comment.set("A comment of about forty characters, here");
      f->category.set("Utilities");
    }
    cat.files[i] = std::move(f);
    cat.order[i] = i;
  }
  cat.fileCount = kLimit;
}

/// Reads `from` in blocks and writes the bytes to `to`: the plain copy.
bool plainCopy(platform::Platform& os, const std::string& from, const std::string& to) {
  auto in = os.open(from, platform::OpenMode::Read);
  auto out = os.open(to, platform::OpenMode::Write);
  if (!in || !out) return false;
  std::vector<char> block(16384);
  for (size_t n; (n = in->read(block.data(), block.size())) > 0;) {
    if (!out->writeBytes(block.data(), n)) return false;
  }
  return out->close();
}

}  // namespace

int main() {
  char dir[] = "/tmp/catalogue_file_bench.XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) return 1;
  auto os = platform::makePosixPlatform();
  catalogue::Console con(*os);
  const catalogue::CatalogueLimits limits{kLimit, kLimit, kLimit};

  catalogue::Catalogue source;
  catalogue::allocateCatalogue(source, con, kLimit, kLimit, kLimit);
  fill(source);

  double bestWrite = 1e9, bestLoad = 1e9, bestCopy = 1e9, bestMemory = 1e9, bestDecode = 1e9;
  size_t fileSize = 0, loadHeap = 0;
  for (int round = 0; round < kRounds; ++round) {
    auto start = std::chrono::steady_clock::now();
    auto out = os->open("BENCH.DIR", platform::OpenMode::Write);
    if (!out || !catalogue::writeCatalogue(source, *out) || !out->close()) return 1;
    bestWrite = std::min(bestWrite, secondsSince(start));

    std::string sink;
    sink.reserve(2u << 20);
    platform::StringFile memory(&sink, nullptr, false);
    start = std::chrono::steady_clock::now();
    catalogue::writeCatalogue(source, memory);
    bestMemory = std::min(bestMemory, secondsSince(start));

    catalogue::Catalogue loaded;
    catalogue::allocateCatalogue(loaded, con, kLimit, kLimit, kLimit);
    const size_t before = heapInUse();
    start = std::chrono::steady_clock::now();
    auto in = os->open("BENCH.DIR", platform::OpenMode::Read);
    if (!in) return 1;
    if (catalogue::readCatalogue(loaded, con, *in, "BENCH.DIR", limits) != catalogue::LoadOutcome::Loaded) {
      return 1;
    }
    bestLoad = std::min(bestLoad, secondsSince(start));
    loadHeap = heapInUse() - before;

    catalogue::Catalogue decoded;
    catalogue::allocateCatalogue(decoded, con, kLimit, kLimit, kLimit);
    platform::StringFile fromMemory(sink);
    start = std::chrono::steady_clock::now();
    catalogue::readCatalogue(decoded, con, fromMemory, "BENCH.DIR", limits);
    bestDecode = std::min(bestDecode, secondsSince(start));

    start = std::chrono::steady_clock::now();
    if (!plainCopy(*os, "BENCH.DIR", "COPY.DIR")) return 1;
    bestCopy = std::min(bestCopy, secondsSince(start));
    auto sized = os->open("BENCH.DIR", platform::OpenMode::Read);
    std::vector<char> block(65536);
    fileSize = 0;
    for (size_t n; (n = sized->read(block.data(), block.size())) > 0;) fileSize += n;
  }
  os->removeFile("BENCH.DIR");
  os->removeFile("COPY.DIR");
  rmdir(dir);

  std::printf("\ncatalogue file        %zu bytes (%u disks, %u subdirectories, %u files)\n", fileSize,
              kLimit, kLimit, kLimit);
  std::printf("write (W)             %.4f s\n", bestWrite);
  std::printf("  of which encoding  %.4f s (the same write into memory)\n", bestMemory);
  std::printf("load (G)              %.4f s\n", bestLoad);
  std::printf("  of which decoding  %.4f s (the same load from memory)\n", bestDecode);
  std::printf("plain read and write  %.4f s\n", bestCopy);
  std::printf("write + load          %.2fx the plain copy (aim: within 3x)\n",
              (bestWrite + bestLoad) / bestCopy);
  std::printf("heap taken by a load  %zu bytes, %.2fx the file (tables allocated beforehand)\n", loadHeap,
              static_cast<double>(loadHeap) / static_cast<double>(fileSize));
  return 0;
}
