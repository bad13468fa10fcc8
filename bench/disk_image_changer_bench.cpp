// The A command over an image changer, as a user runs it: a fresh dravento
// process with DRVO_A naming a folder of images, its keys coming in on
// standard input (ENTER at the start-up's catalogue name, A, and SPACE for
// every disk until "No more disk images"), from spawn to exit; beside
// mtools listing the same images, one process an image.
//
//   1,000 raw 1.44 MB images with 20 to 100 files each, against `mdir -/ -a`
//     of each.
//   The same disks as ImageDisk images (made with dsktrans), against
//     `mdir -/ -a` of their raw copies (mtools cannot read ImageDisk), and
//     beside it dsktrans to a raw image and `mdir -/ -a` of that.
//
//   disk_image_changer_bench [--images N] [--runs N] [--dir DIR]

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "add_bench_images.h"

namespace {

namespace fs = std::filesystem;

double median(std::vector<double> v) { return bench::statsOf(std::move(v)).median; }

/// Waits for the clock's next second and 5 ms past it. The sign-on waits
/// for the second after its start, from 0 to 1 s; started here, every run
/// waits alike, so that the start-up taken off a run is the start-up it had.
void alignToTheSecond() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  timespec rest{0, 1005000000L - now.tv_nsec};
  if (rest.tv_nsec >= 1000000000L) rest = {1, rest.tv_nsec - 1000000000L};
  nanosleep(&rest, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  const int count = std::stoi(bench::optionValue(argc, argv, "--images", "1000"));
  const int runs = std::max(1, std::stoi(bench::optionValue(argc, argv, "--runs", "3")));
  const fs::path self = fs::canonical("/proc/self/exe");
  const std::string dravento = (self.parent_path().parent_path() / "bin" / "dravento").string();
  if (access(dravento.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "%s is not built\n", dravento.c_str());
    return 1;
  }
  bench::ScratchDirectory scratch("changer-bench", bench::workBase(argc, argv));
  const fs::path work = scratch.path();
  bench::writeBigConfiguration(work / "BIG.CNF", 2000);
  std::printf("making %d raw images with 20 to 100 files each, and their ImageDisk copies...\n",
              count);
  std::fflush(stdout);
  bench::ImageSets sets(work / "bases", 21, 20, 100);
  const unsigned long files = sets.raw(work / "raw", count);
  bench::ImageSets::imageDisk(work / "raw", work / "imd", count);
  // ENTER for the catalogue the start-up offers, A, and SPACE for each disk
  // and once more for "No more disk images"; the end of the keys ends it.
  const std::string keys = (work / "KEYS").string();
  std::ofstream(keys, std::ios::binary) << "\rA" << std::string(size_t(count) + 1, ' ');

  // ENTER alone: the start-up to the menu and out, which every run pays.
  const std::string startKeys = (work / "START").string();
  std::ofstream(startKeys, std::ios::binary) << "\r";

  auto changer = [&](const char* folder, const std::string& input) {
    alignToTheSecond();
    bench::Run r = bench::runWhole(
        {dravento}, work.string(),
        {"DRVOCNF=" + (work / "BIG.CNF").string(), "DRVO_A=" + (work / folder).string()}, input);
    if (r.status != 0) {
      std::fprintf(stderr, "dravento ended with status %d\n", r.status);
      std::exit(1);
    }
    return r.seconds;
  };
  std::vector<double> raw, mdir, imd, tools, start;
  for (int r = 0; r < runs; ++r) {
    start.push_back(changer("raw", startKeys));
    raw.push_back(changer("raw", keys));
    mdir.push_back(bench::mdirEach(work / "raw", count));
    imd.push_back(changer("imd", keys));
    tools.push_back(bench::dsktransMdirEach(work / "imd", count, work));
  }
  std::printf(
      "\nThe A command in a whole dravento process, keys on standard input, beside mtools on the "
      "same images; medians of %d runs taken in turn, in %s (%s).\n\n",
      runs, work.c_str(), bench::fileSystemOf(work).c_str());
  std::printf("| task | images | dravento | reference | ratio |\n|---|---|---|---|---|\n");
  const double startUp = median(start);
  auto row = [&](const char* kind, double ours, const char* ref, double theirs) {
    std::printf(
        "| A, SPACE after SPACE | %d %s, %lu files | %.2f ms an image (%.2f less the start-up) | "
        "%s %.2f ms | %.2fx |\n",
        count, kind, files, 1000 * ours / count, 1000 * (ours - startUp) / count, ref,
        1000 * theirs / count, ours / theirs);
  };
  row("raw", median(raw), "`mdir -/ -a`", median(mdir));
  row("ImageDisk", median(imd), "`mdir -/ -a` of the raw copies", median(mdir));
  row("ImageDisk", median(imd), "`dsktrans` + `mdir -/ -a`", median(tools));
  std::printf(
      "\nIn each run of dravento, its start-up alone (to the menu and out, the sign-on's wait "
      "for the clock's next second included): %.0f ms.\n",
      1000 * startUp);
  return 0;
}
