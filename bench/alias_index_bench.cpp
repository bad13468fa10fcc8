// Indexes one directory of 60,000 long names that share their first six
// characters (each gets an alias LONGFI~1.TXT, ..., LO~60000.TXT) and one
// directory of as many plain 8.3 names, through the POSIX platform's host
// directory drive (drive A mapped by DRVO_A), and compares the two times.
//
//   alias_index_bench [count]   (default 60000, at most 65000)

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_harness.h"
#include "bench_tree.h"
#include "drives/drive_mapping.h"
#include "host/posix_platform.h"
#include "indexing/directory_scan.h"
#include "program/program.h"

namespace fs = std::filesystem;

namespace {

void makeFiles(const fs::path& dir, int count, bool longNames) {
  fs::create_directories(dir);
  for (int i = 0; i < count; ++i) {
    char name[40];
    if (longNames) {
      std::snprintf(name, sizeof name, "longfilename%05d.txt", i);
    } else {
      std::snprintf(name, sizeof name, "F%07d.TXT", i);
    }
    std::ofstream(dir / name) << 'x';
  }
}

/// The median of three scans of the directory mapped to drive A, each the
/// first in a process of its own; the catalogue's file count goes to `files`.
double indexDrive(const fs::path& dir, int count, uint16_t& files) {
  setenv("DRVO_A", dir.c_str(), 1);
  std::unique_ptr<platform::Platform> os = host::makePosixPlatform(drives::makeDriveMapper());
  auto index = [&] {
    bench::ScanProgram scan(*os, static_cast<uint16_t>(count + 2));
    indexing::scanDirectoryTree(scan.p, "A:\\");
    files = scan.p.cat.fileCount();
  };
  std::vector<double> t;
  for (int run = 0; run < 3; ++run) t.push_back(bench::firstRun(nullptr, index));
  index();  // here, for the count, after the timed runs
  return bench::statsOf(t).median;
}

}  // namespace

int main(int argc, char** argv) {
  int count = argc > 1 ? std::atoi(argv[1]) : 60000;
  if (count < 1 || count > 65000) {
    std::fprintf(stderr, "count must be 1 to 65000\n");
    return 2;
  }
  std::string tmpl = (fs::temp_directory_path() / "dravento-alias-bench-XXXXXX").string();
  fs::path root = mkdtemp(tmpl.data());
  makeFiles(root / "long", count, true);
  makeFiles(root / "short", count, false);
  setenv("DRAVENTO_CORE_LEFT", "400000", 1);  // memory is not what is measured

  uint16_t longFiles = 0, shortFiles = 0;
  double plain = indexDrive(root / "short", count, shortFiles);
  double aliased = indexDrive(root / "long", count, longFiles);
  std::printf("8.3 names:  %u files in %.3f s (median of 3 first runs)\n", shortFiles, plain);
  std::printf("long names: %u files in %.3f s (median of 3 first runs), %.2f x the 8.3 names\n",
              longFiles, aliased, aliased / plain);
  fs::remove_all(root);
  return longFiles == count && shortFiles == count ? 0 : 1;
}
