// Times `dravento --find '*.TXT'` on a catalogue of 16,379 files (the
// highest limit the O command's dialogue sets) against grep over
// the same catalogue listed as text (`--find '*.*'`, kept in a file). Both
// run as whole processes, start-up included, writing to a file (grep skips
// its work when its output is /dev/null), interleaved; the median and the
// minimum of the runs and the ratio of the medians are reported. A second
// pair lists every file, against a grep that keeps every line; a third
// times the two programs' start-up alone (--version).
//
// Build with -DDRAVENTO_BENCH=ON (bench/run.sh); the program under test is
// the dravento built beside this benchmark.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "catalogue/catalogue_file.h"
#include "config/config_defaults.h"
#include "drives/drive_mapping.h"
#include "host/posix_platform.h"
#include "setup/config_file.h"
#include "setup/size_limits.h"
#include "support/catalogue_builder.h"

extern char** environ;

namespace {

constexpr uint16_t kFiles = setup::kMaxTableSize;
constexpr uint16_t kDisks = 2000;
constexpr uint16_t kSubdirs = 8000;
constexpr int kRuns = 11;

using Clock = std::chrono::steady_clock;

/// `files` files on 2,000 disks in 8,000 subdirectories: a quarter .TXT, one
/// in ten an archive member, a third with a comment, a quarter with a category.
void fill(program::Program& p, uint16_t files) {
  catalogue::allocateCatalogue(p.cat, files, kDisks, kSubdirs);
  testing_support::CatalogueBuilder b(p);
  std::mt19937 engine(2024);
  auto random = [&engine] { return static_cast<uint32_t>(engine()); };
  for (int v = 0; v < kDisks; ++v) b.volume("DISK" + std::to_string(v), random() % 360000, 362496);
  std::vector<uint16_t> dirs{0};
  for (int d = 1; d < kSubdirs; ++d) {
    dirs.push_back(
        b.subdir(static_cast<uint16_t>(d % kDisks), "\\PROJECTS\\DIR" + std::to_string(d)));
  }
  const char* exts[] = {"TXT", "COM", "EXE", "DOC", "TXT", "BAS", "C", "ARC"};
  uint16_t lastArc = 0;
  bool haveArc = false;
  for (uint32_t i = 0; i < files; ++i) {
    std::string name;
    for (int c = 0, n = 1 + static_cast<int>(random() % 8); c < n; ++c)
      name += static_cast<char>('A' + random() % 26);
    const char* ext = exts[random() % 8];
    std::string nameExt = name + "." + ext;
    std::string comment =
        random() % 3 == 0 ? "A comment of about forty characters " + std::to_string(i) : "";
    std::string category = random() % 4 == 0 ? "Utilities" : "";
    uint16_t date = static_cast<uint16_t>(((random() % 20) << 9) | ((1 + random() % 12) << 5) |
                                          (1 + random() % 28));
    uint16_t time = static_cast<uint16_t>(random());
    if (haveArc && random() % 10 == 0) {
      b.member(lastArc, nameExt, random() % 100000, date, time, comment, category);
    } else {
      uint16_t f = b.file(static_cast<uint16_t>(random() % kDisks), dirs[random() % dirs.size()],
                          nameExt, random() % 100000, date, time, comment, category);
      if (ext[0] == 'A') {
        lastArc = f;
        haveArc = true;
      }
    }
  }
}

/// What one run took, in ms: on the clock, and of processor time (user and
/// system, which a loaded machine disturbs less).
struct Took {
  double wall = 0;
  double cpu = 0;
  int status = 0;
};

/// Runs `args` with standard output to `outFile`.
Took runProcess(const std::vector<std::string>& args, const std::string& outFile) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "ERRORS.OUT", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::perror(argv[0]);
    std::exit(1);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  Took took;
  took.wall = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
  };
  took.cpu = ms(usage.ru_utime) + ms(usage.ru_stime);
  posix_spawn_file_actions_destroy(&actions);
  took.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (took.status < 0) {
    std::fprintf(stderr, "%s ended with status %d\n", argv[0], status);
    std::exit(1);
  }
  return took;
}

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct Timing {
  double median = 0;
  double best = 0;
};

Timing summary(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms.front()};
}

/// Times the two commands interleaved; checks that they print the same lines
/// unless `sameOutput` is false. The ratio of the medians on the clock.
double compare(const char* what, const std::vector<std::string>& find,
               const std::vector<std::string>& grep, bool sameOutput = true) {
  std::vector<double> findWall, grepWall, findCpu, grepCpu;
  for (int i = 0; i < kRuns; ++i) {
    Took f = runProcess(find, "FIND.OUT");
    Took g = runProcess(grep, "GREP.OUT");
    if (f.status != 0 || g.status != 0) {
      std::fprintf(stderr, "%s: status %d and %d\n", what, f.status, g.status);
      std::exit(1);
    }
    findWall.push_back(f.wall);
    findCpu.push_back(f.cpu);
    grepWall.push_back(g.wall);
    grepCpu.push_back(g.cpu);
  }
  const std::string found = contents("FIND.OUT");
  if (sameOutput && found != contents("GREP.OUT")) {
    std::fprintf(stderr, "%s: the two outputs differ\n", what);
    std::exit(1);
  }
  Timing fw = summary(findWall), gw = summary(grepWall), fc = summary(findCpu),
         gc = summary(grepCpu);
  std::printf("%s, %zu lines\n", what,
              static_cast<size_t>(std::count(found.begin(), found.end(), '\n')));
  std::printf(
      "  wall  dravento %6.1f ms (min %6.1f)  grep %6.1f ms (min %6.1f)  ratio %.2fx (of the "
      "minima %.2fx)\n",
      fw.median, fw.best, gw.median, gw.best, fw.median / gw.median, fw.best / gw.best);
  std::printf(
      "  cpu   dravento %6.1f ms (min %6.1f)  grep %6.1f ms (min %6.1f)  ratio %.2fx (of the "
      "minima %.2fx)\n",
      fc.median, fc.best, gc.median, gc.best, fc.median / gc.median, fc.best / gc.best);
  return fw.median / gw.median;
}

}  // namespace

int main(int, char** argv) {
  const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
  const std::string dravento = (self.parent_path().parent_path() / "bin" / "dravento").string();
  if (access(dravento.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "%s: %s is not built\n", argv[0], dravento.c_str());
    return 1;
  }
  char dir[] = "/tmp/find_command_bench.XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) return 1;

  auto os = host::makePosixStreamPlatform(drives::makeDriveMapper());
  {
    program::Program p(*os);
    config::setStartupDefaults(p.cfg, 1u << 20);
    p.cfg.maxFiles = kFiles;
    p.cfg.maxDisks = kDisks;
    p.cfg.maxSubdirs = kSubdirs;
    setup::writeConfiguration(p, "BIG.CNF");
    fill(p, kFiles);
    auto out = os->open("BIG.DIR", platform::OpenMode::Write);
    if (!out || !catalogue::writeCatalogue(p.cat, *out) || !out->close()) return 1;
  }
  setenv("DRVOCNF", "BIG.CNF", 1);
  if (runProcess({dravento, "--find", "*.*", "BIG.DIR"}, "ALL.TXT").status != 0) return 1;
  std::printf(
      "catalogue %ju bytes (%u files, %u disks, %u subdirectories); its listing %ju bytes\n",
      static_cast<uintmax_t>(std::filesystem::file_size("BIG.DIR")), kFiles, kDisks, kSubdirs,
      static_cast<uintmax_t>(std::filesystem::file_size("ALL.TXT")));

  const double ratio = compare("--find '*.TXT'", {dravento, "--find", "*.TXT", "BIG.DIR"},
                               {"grep", "-E", "^.{9}TXT", "ALL.TXT"});
  compare("--find '*.*' (every file)", {dravento, "--find", "*.*", "BIG.DIR"},
          {"grep", "", "ALL.TXT"});
  compare("start-up alone (--version)", {dravento, "--version"}, {"grep", "--version"}, false);
  std::printf("aim: --find '*.TXT', start-up included, within 1.3x of grep: %.2fx, %s\n", ratio,
              ratio <= 1.3 ? "met" : "MISSED");

  if (!std::getenv("KEEP_BENCH_DIR"))
    std::filesystem::remove_all(dir);
  else
    std::printf("kept %s\n", dir);
  return 0;
}
