// The companion index of a catalogue: all its rows written into a new
// index in memory and taken as the bytes of its file (what W will do), and
// those bytes checked and read back (what G will do), for 1,000, 16,000
// and 65,535 files with long names and checksums. No reference tool: the
// table shows the times beside what the catalogue's own G then W costs.
//
//   companion_bench [--runs N] [--sizes A,B,...]

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_harness.h"
#include "checksum/sha1.h"
#include "companion/companion_file.h"
#include "companion/companion_store.h"

namespace {

using namespace companion;

CompanionRows rowsFor(uint32_t files) {
  CompanionRows rows;
  rows.catalogue = CatalogueStamp{123456, checksum::Sha1::of("x", 1)};
  const uint32_t disks = files / 40 + 1;
  for (uint32_t d = 1; d <= disks; ++d) {
    DiskRow disk;
    disk.number = d;
    disk.name = "DISK " + std::to_string(d);
    disk.name.resize(11, ' ');
    disk.sourcePath = "/home/me/floppies/Disk " + std::to_string(d) + ".img";
    disk.sourceKind = "raw image";
    disk.sourceSize = 1474560;
    disk.image = Sums{d, checksum::Sha1::of(&d, sizeof d)};
    rows.disks.push_back(disk);
  }
  for (uint32_t n = 0; n < files; ++n) {
    FileRow f;
    f.disk = n / 40 + 1;
    f.number = n % 40 + 1;
    f.directory = "\\GAMES";
    f.name = "FILE" + std::to_string(n % 10000);
    f.extension = "EXE";
    f.longName = "A long file name " + std::to_string(n) + ".exe";
    f.contentSize = 1000 + n;
    f.content = Sums{n, checksum::Sha1::of(&n, sizeof n)};
    rows.files.push_back(f);
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = bench::runsFrom(argc, argv);
  bench::printTableHead(runs, bench::workBase(argc, argv));
  for (uint32_t files : bench::sizesFrom(argc, argv, {1000, 16000, 65535})) {
    const CompanionRows rows = rowsFor(files);
    std::vector<uint8_t> bytes;
    bench::Comparison write;
    write.task = "companion: rows written, file's bytes taken";
    write.size = std::to_string(files) + " files";
    write.ours = [&] {
      Database db;
      if (!newCompanionInMemory(db).ok() || !writeCompanion(db, rows).ok() ||
          !db.toBytes(bytes).ok()) {
        std::fprintf(stderr, "writing failed\n");
        std::exit(1);
      }
    };
    bench::compare(write, runs);

    bench::Comparison read;
    read.task = "companion: file's bytes checked, rows read";
    read.size = std::to_string(files) + " files (" + std::to_string(bytes.size() / 1000) + " kB)";
    read.ours = [&] {
      Database db;
      CompanionRows back;
      if (!companionFromBytes(bytes, Access::ReadOnly, db).ok() || !readCompanion(db, back).ok() ||
          back.files.size() != files) {
        std::fprintf(stderr, "reading failed\n");
        std::exit(1);
      }
    };
    bench::compare(read, runs);
  }
  return 0;
}
