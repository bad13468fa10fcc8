// Indexes a FAT16 image of about 5,000 files in 200 directories through the
// FAT drive, the way the directory scan asks (a file search and a
// subdirectory search per directory, each path looked up from the root),
// and compares the time with `mdir -/ -a` listing the same image. When the
// POSIX platform maps DRVO_A to images, the real scan (scanDirectoryTree) is timed too.
// Each scan is the first in a process of its own (a child forked for it),
// never a warm repetition; mdir runs whole, its start-up included. What a
// user waits for, start-up and all, is timed by disk_image_changer_bench
// and addition_bench: this one shows the reading alone.
//
//   fat_index_bench [image]   (default: a fresh image made with mkfs.fat and mcopy)

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_harness.h"
#include "bench_tree.h"
#include "drives/drive_mapping.h"
#include "host/posix_media_host.h"
#include "host/posix_platform.h"
#include "indexing/directory_scan.h"
#include "media/fat_drive.h"
#include "program/program.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTop = 10;     // directories in the root
constexpr int kPerTop = 19;  // subdirectories in each: 10 + 10 x 19 = 200
constexpr int kFiles = 5000;

bool makeImage(const fs::path& work, const fs::path& image) {
  fs::path tree = work / "tree";
  std::vector<fs::path> dirs = bench::makeTree(tree, kTop, kPerTop, kFiles, 3000);
  std::string cmd = "export MTOOLS_SKIP_CHECK=1; mkfs.fat -C -F 16 -n BENCH '" + image.string() +
                    "' 65536 >/dev/null && mcopy -s -m -i '" + image.string() + "' '" +
                    tree.string() + "'/* ::";
  bool ok = std::system(cmd.c_str()) == 0;
  std::printf("image: %zu directories, %d files in %s\n", dirs.size(), kFiles, image.c_str());
  return ok;
}

// What the scan does for one directory, then for each subdirectory in turn.
void scan(platform::Drive& d, const std::string& dir, long& files, long& dirs) {
  if (auto s = d.findFirst(dir + "*.*", 0)) {
    platform::FoundEntry e;
    while (s->next(e)) ++files;
  }
  std::vector<std::string> subdirs;
  if (auto s = d.findFirst(dir + "*.*", platform::kDirectory)) {
    platform::FoundEntry e;
    while (s->next(e)) {
      if ((e.attributes & platform::kDirectory) && e.name[0] != '.') subdirs.emplace_back(e.name);
    }
  }
  for (const std::string& s : subdirs) {
    ++dirs;
    scan(d, dir + s + "\\", files, dirs);
  }
}

/// The median of `n` first runs of `f`, each in a process of its own.
double firstRuns(int n, const std::function<void()>& f) {
  std::vector<double> t;
  for (int i = 0; i < n; ++i) t.push_back(bench::firstRun(nullptr, f));
  return bench::statsOf(t).median;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path image, work;
  if (argc > 1) {
    image = argv[1];
  } else {
    std::string tmpl = (fs::temp_directory_path() / "dravento-fat-bench-XXXXXX").string();
    work = mkdtemp(tmpl.data());
    image = work / "bench.img";
    if (!makeImage(work, image)) {
      std::fprintf(stderr, "mkfs.fat or mcopy failed\n");
      return 1;
    }
  }

  long files = 0, dirs = 0;
  const auto media = host::makePosixMediaHost();
  auto driveScan = [&] {
    auto d = media::FatDrive::forHostPath(media, image.string());
    files = dirs = 0;
    scan(*d, "\\", files, dirs);
  };
  double drive = firstRuns(5, driveScan);
  driveScan();  // here, for the counts, after the timed runs

  setenv("MTOOLS_SKIP_CHECK", "1", 1);
  const bench::Tool mdir{{"mdir", "-/", "-a", "-i", image.string(), "::"}, "", "/dev/null"};
  std::vector<double> mdirRuns;
  for (int i = 0; i < 5; ++i) mdirRuns.push_back(bench::runTool(mdir));
  const double tools = bench::statsOf(mdirRuns).median;

  std::printf(
      "FAT drive scan: %ld files, %ld subdirectories in %.4f s (median of 5 first runs), %.2f x "
      "mdir\n",
      files, dirs, drive, drive / tools);

  // The real scan through the platform; it asks for the free memory after
  // every file, so the second round fixes that answer (DRAVENTO_CORE_LEFT)
  // to show the reading alone.
  setenv("DRVO_A", image.c_str(), 1);
  for (int round = 0; round < 2; ++round) {
    if (round == 1) setenv("DRAVENTO_CORE_LEFT", "400000", 1);
    std::unique_ptr<platform::Platform> os = host::makePosixPlatform(drives::makeDriveMapper());
    uint16_t catalogued = 0;
    auto treeScan = [&] {
      bench::ScanProgram scan(*os);
      indexing::scanDirectoryTree(scan.p, "A:\\");
      catalogued = scan.p.cat.fileCount();
    };
    double full = firstRuns(3, treeScan);
    treeScan();
    const char* what = round == 0 ? "scanDirectoryTree on DRVO_A:    " : "  fixed free memory: ";
    if (catalogued > 0) {
      std::printf("%s %u files in %.4f s (median of 3 first runs), %.2f x mdir\n", what, catalogued,
                  full, full / tools);
    } else {
      std::printf("%s the platform does not map DRVO_A to images\n", what);
    }
  }
  std::printf("mdir -/ -a:           %.4f s (median of 5 whole runs)\n", tools);
  if (!work.empty()) fs::remove_all(work);
  return 0;
}
