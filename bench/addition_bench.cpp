// `dravento --add` over whole collections, as a user runs it: a fresh
// process from spawn to exit (start-up, reading every disk, the sync of
// W's write), beside mtools listing the same images one process an image,
// as a user lists them.
//
//   1,000 raw 1.44 MB images with 20 to 100 files each, one worker, against
//     `mdir -/ -a` of each image: aim within 1.2x.
//   1,000 ImageDisk images of the same disks (made with dsktrans), one
//     worker, against `mdir -/ -a` of their raw copies (mtools cannot read
//     ImageDisk): aim within 1.2x. Shown beside it, unjudged, what a user
//     of mtools must do with them: dsktrans to a raw image, then mdir.
//   The ImageDisk set with N workers, N = 1, 2, 4 and the processors this
//     process may use: aim a speed-up over one worker of at least 0.7 x N,
//     for every N up to the processors there are.
//   The raw set with --checksums (every file's and image's bytes read for
//     the companion index), one worker, against `sha1sum` of the image
//     files in one run: aim within 1.5x.
//   10,000 raw images of 4 to 6 files each with the default workers: the
//     peak memory, aim below twice the catalogue file's size and a fixed
//     8 MB a worker.
//
//   addition_bench [--images N] [--memory-images N] [--runs N] [--dir DIR] [--pin CPU]
//
// The one-worker runs and their references run on CPU `--pin` when given
// (bench/run.sh gives the one it pins every benchmark to), this process
// keeping to it so that no side pays for starting taskset; the runs with
// several workers run on every processor this process was given.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "add_bench_images.h"

namespace {

namespace fs = std::filesystem;
using bench::Run;
using bench::runWhole;

struct Setup {
  std::string dravento;
  fs::path work;
  std::vector<std::string> env;
};

/// One run of `dravento --add SOURCE --jobs N` (and `more`) into a new
/// catalogue file.
Run addAll(const Setup& s, const fs::path& source, unsigned jobs,
           const std::vector<std::string>& more = {}) {
  std::error_code ignored;
  for (const char* name : {"RUN.DIR", "RUN.BAK", "RUN.DIX"}) fs::remove(s.work / name, ignored);
  std::vector<std::string> argv;
  for (const std::string& a : {s.dravento, std::string("--add"), source.string(),
                               std::string("--catalogue"), std::string("RUN.DIR")}) {
    argv.push_back(a);
  }
  if (jobs > 0) {
    argv.push_back("--jobs");
    argv.push_back(std::to_string(jobs));
  }
  argv.insert(argv.end(), more.begin(), more.end());
  Run r = runWhole(argv, s.work.string(), s.env);
  if (r.status != 0) {
    std::fprintf(stderr, "dravento --add %s ended with status %d\n", source.c_str(), r.status);
    std::exit(1);
  }
  return r;
}

double median(std::vector<double> v) { return bench::statsOf(std::move(v)).median; }

}  // namespace

int main(int argc, char** argv) {
  const int count = std::stoi(bench::optionValue(argc, argv, "--images", "1000"));
  const int memoryCount = std::stoi(bench::optionValue(argc, argv, "--memory-images", "10000"));
  const int runs = std::max(1, std::stoi(bench::optionValue(argc, argv, "--runs", "3")));
  const std::string cpu = bench::optionValue(argc, argv, "--pin", "");
  Setup s;
  const fs::path self = fs::canonical("/proc/self/exe");
  s.dravento = (self.parent_path().parent_path() / "bin" / "dravento").string();
  if (access(s.dravento.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "%s is not built\n", s.dravento.c_str());
    return 1;
  }
  bench::ScratchDirectory scratch("addition-bench", bench::workBase(argc, argv));
  s.work = scratch.path();
  cpu_set_t all;
  if (sched_getaffinity(0, sizeof all, &all) != 0) return 1;
  const int pinned = cpu.empty() ? -1 : std::stoi(cpu);
  bench::writeBigConfiguration(s.work / "BIG.CNF", 12000);
  s.env = {"DRVOCNF=" + (s.work / "BIG.CNF").string()};

  std::printf("making %d raw images with 20 to 100 files each, and their ImageDisk copies...\n",
              count);
  std::fflush(stdout);
  bench::ImageSets sets(s.work / "bases", 21, 20, 100);
  const unsigned long files = sets.raw(s.work / "raw", count);
  bench::ImageSets::imageDisk(s.work / "raw", s.work / "imd", count);
  std::printf(
      "\nWhole processes from spawn to exit, medians of %d runs taken in turn, in %s (%s)%s.\n\n",
      runs, s.work.c_str(), bench::fileSystemOf(s.work).c_str(),
      cpu.empty() ? "" : (", the one-worker runs on CPU " + cpu).c_str());
  std::printf(
      "| task | images | dravento | reference | ratio | aim |\n|---|---|---|---|---|---|\n");

  // One worker, beside mtools on the same images.
  if (pinned >= 0) bench::keepTo(pinned, all);
  std::vector<double> oursRaw, mdirRaw, oursImd, toolsImd;
  for (int r = 0; r < runs; ++r) {
    oursRaw.push_back(addAll(s, s.work / "raw", 1).seconds);
    mdirRaw.push_back(bench::mdirEach(s.work / "raw", count));
    oursImd.push_back(addAll(s, s.work / "imd", 1).seconds);
    toolsImd.push_back(bench::dsktransMdirEach(s.work / "imd", count, s.work));
  }
  auto perImage = [&](double total) { return 1000 * total / count; };
  auto row = [&](const char* task, const char* kind, double ours, const char* ref, double theirs,
                 double aim) {
    const double ratio = ours / theirs;
    char aimText[48] = "(shown)";
    if (aim > 0)
      std::snprintf(aimText, sizeof aimText, "<= %.1fx %s", aim, bench::verdict(ratio <= aim));
    std::printf("| %s | %d %s, %lu files | %.2f ms an image | %s %.2f ms | %.2fx | %s |\n", task,
                count, kind, files, perImage(ours), ref, perImage(theirs), ratio, aimText);
  };
  row("`--add`, one worker", "raw", median(oursRaw), "`mdir -/ -a`", median(mdirRaw), 1.2);
  row("`--add`, one worker", "ImageDisk", median(oursImd), "`mdir -/ -a` of the raw copies",
      median(mdirRaw), 1.2);
  row("`--add`, one worker", "ImageDisk", median(oursImd), "`dsktrans` + `mdir -/ -a`",
      median(toolsImd), 0);
  std::fflush(stdout);

  // Every file's and image's bytes read for the companion index, beside
  // sha1sum of the same image files in one run.
  std::vector<std::string> sha1sum{"sha1sum"};
  for (const fs::directory_entry& e : fs::directory_iterator(s.work / "raw")) {
    sha1sum.push_back(e.path().string());
  }
  std::vector<double> oursSums, theirSums;
  for (int r = 0; r < runs; ++r) {
    oursSums.push_back(addAll(s, s.work / "raw", 1, {"--checksums"}).seconds);
    theirSums.push_back(runWhole(sha1sum).seconds);
  }
  row("`--add --checksums`, one worker", "raw", median(oursSums), "`sha1sum` of the image files",
      median(theirSums), 1.5);
  std::fflush(stdout);

  // N workers, on the ImageDisk set.
  if (pinned >= 0) bench::keepTo(-1, all);
  const unsigned processors = bench::usableProcessors();
  std::vector<unsigned> jobs{1, 2, 4, processors};
  std::sort(jobs.begin(), jobs.end());
  jobs.erase(std::unique(jobs.begin(), jobs.end()), jobs.end());
  std::vector<double> one;
  std::printf("\n| workers | ImageDisk images | time | speed-up | aim |\n|---|---|---|---|---|\n");
  for (unsigned n : jobs) {
    std::vector<double> t;
    for (int r = 0; r < runs; ++r) t.push_back(addAll(s, s.work / "imd", n).seconds);
    if (n == 1) one = t;
    const double speedUp = median(one) / median(t);
    char aim[48] = "(beyond the processors here)";
    if (n <= processors) {
      std::snprintf(aim, sizeof aim, ">= %.1f %s", 0.7 * n, bench::verdict(speedUp >= 0.7 * n));
    }
    std::printf("| %u | %d | %.3f s | %.2fx | %s |\n", n, count, median(t), speedUp, aim);
    std::fflush(stdout);
  }
  std::printf("(%u processors this process may use)\n", processors);

  // Peak memory of a run over many images.
  std::printf("\nmaking %d raw images with 4 to 6 files each...\n", memoryCount);
  std::fflush(stdout);
  bench::ImageSets few(s.work / "few", 3, 4, 6);
  const unsigned long fewFiles = few.raw(s.work / "many", memoryCount);
  Run big = addAll(s, s.work / "many", 0);
  const double catalogue = static_cast<double>(fs::file_size(s.work / "RUN.DIR"));
  const double peak = static_cast<double>(big.peakKilobytes) * 1024;
  const double allowed = 2 * catalogue + double(processors) * (8u << 20);
  std::printf(
      "peak memory (max RSS of its largest process) of --add over %d images (%lu files), %u "
      "workers: %.1f MB; the catalogue file "
      "%.2f MB; aim below 2 x %.2f MB + %u x 8 MB = %.1f MB: %s (%.2f s)\n",
      memoryCount, fewFiles, processors, peak / 1e6, catalogue / 1e6, catalogue / 1e6, processors,
      allowed / 1e6, bench::verdict(peak < allowed), big.seconds);
  return 0;
}
