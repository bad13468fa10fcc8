// Times `dravento --duplicates` over a catalogue of 65,534 files (the most
// the format counts) on 2,000 disks, with its companion index (half the
// files, or all, with long names and read for their checksums, one in
// eight a copy of another, every disk's image and sectors) and without one; and `dravento --match`
// of the same 2,000 disks against a DAT of 20,000 ROMs. Each run is a whole process, start-up and
// the load of catalogue and index included, its output to a file; medians and minima of the runs.
// The aim for
// --duplicates is 100 ms.
//
//   collection_reports_bench [--runs N] [--dir DIR]
//
// Build with -DDRAVENTO_BENCH=ON; the program under test is the dravento
// built beside this benchmark.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench_harness.h"
#include "catalogue/catalogue_codec.h"
#include "catalogue/companion_beside.h"
#include "checksum/digest_text.h"
#include "support/catalogue_builder.h"
#include "support/noted_catalogue.h"
#include "support/program_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr uint16_t kFiles = 65534;
constexpr uint16_t kDisks = 2000;

companion::Sums sumsOfNumber(uint32_t n) {
  return companion::Sums{n * 2654435761u, checksum::Sha1::of(&n, sizeof n)};
}

/// The catalogue file's bytes and its companion index's: half the files
/// noted, or with `allNoted` every one.
void makeCollection(std::string& catalogueBytes, std::string& index, bool allNoted) {
  testing_support::ProgramFixture f;
  program::Program& p = *f.p;
  catalogue::allocateCatalogue(p.cat, kFiles, kDisks, 4000);
  testing_support::CatalogueBuilder b(p);
  std::mt19937 engine(1987);
  auto random = [&engine] { return static_cast<uint32_t>(engine()); };
  p.cat.notes.kept = true;
  std::vector<uint16_t> dirs(kDisks);
  for (uint16_t d = 0; d < kDisks; ++d) {
    b.volume("DISK" + std::to_string(d));
    dirs[d] = b.subdir(d, "\\DIR" + std::to_string(d));
    testing_support::noteDisk(
        p.cat, d,
        {"/floppies/disk" + std::to_string(d) + ".img", "raw image", 1474560u,
         sumsOfNumber(d % 1900), 1474560u, sumsOfNumber(d % 1900), companion::Timestamp{}});
  }
  for (uint32_t i = 0; i < kFiles; ++i) {
    const uint16_t disk = static_cast<uint16_t>(i * kDisks / kFiles);
    // One file in eight repeats one of the first thousand, name, size,
    // date and contents.
    const uint32_t like = i % 8 == 7 ? random() % 1000 : i;
    const uint32_t size = like * 37 % 100000 + 1;
    const uint16_t at = b.file(disk, i % 2 ? dirs[disk] : 0, "F" + std::to_string(like) + ".DAT",
                               size, static_cast<uint16_t>(0x1000 + like % 300));
    if (like % 2 == 0 || allNoted) {
      testing_support::noteFile(p.cat, at,
                                {"File number " + std::to_string(like) + ".dat", size,
                                 sumsOfNumber(like + 100000), std::nullopt});
    }
  }
  catalogueBytes = catalogue::encode(p.cat);
  if (!catalogue::companionFileBytes(p.cat, catalogueBytes, index).ok()) std::exit(1);
}

/// A DAT of `roms` ROMs, the first thousand the images of disks 0 to 999.
std::string makeDat(int roms) {
  std::string dat = "<?xml version=\"1.0\"?>\n<datafile><header><name>Bench</name></header>\n";
  for (int r = 0; r < roms; ++r) {
    const companion::Sums s = sumsOfNumber(r < 1000 ? static_cast<uint32_t>(r) : 900000u + r);
    dat += "<game name=\"Game " + std::to_string(r) + "\"><rom name=\"disk" + std::to_string(r) +
           ".img\" size=\"1474560\" crc=\"" + checksum::crc32Text(s.crc32) + "\" sha1=\"" +
           checksum::hexText(s.sha1) + "\"/></game>\n";
  }
  return dat + "</datafile>\n";
}

void write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

/// Milliseconds a whole run of `argv` takes, output to `out`.
double runOnce(const std::vector<std::string>& argv, const std::string& out) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::fflush(stdout);
  const auto start = bench::Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    if (!freopen(out.c_str(), "w", stdout)) _exit(3);
    execv(args[0], args.data());
    _exit(3);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const double t = bench::seconds(bench::Clock::now() - start) * 1000;
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
    std::fprintf(stderr, "%s failed\n", argv[1].c_str());
    std::exit(1);
  }
  return t;
}

void row(const char* task, const std::vector<std::string>& argv, const fs::path& dir, int runs,
         double aimMs) {
  std::vector<double> times;
  runOnce(argv, (dir / "OUT.TXT").string());
  for (int i = 0; i < runs; ++i) times.push_back(runOnce(argv, (dir / "OUT.TXT").string()));
  const bench::Stats s = bench::statsOf(times);
  char aim[40] = "";
  if (aimMs > 0) {
    std::snprintf(aim, sizeof aim, "<= %.0f ms %s", aimMs, s.median <= aimMs ? "met" : "MISSED");
  }
  std::printf("| %s | %.1f (%.1f) | %s |\n", task, s.median, s.minimum, aim);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 11;
  fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--runs") runs = std::atoi(argv[i + 1]);
    if (std::string(argv[i]) == "--dir") base = argv[i + 1];
  }
  std::string tmpl = (base / "dravento-reports-bench-XXXXXX").string();
  const fs::path dir = mkdtemp(tmpl.data());
  std::string catalogueBytes, index, full;
  makeCollection(catalogueBytes, index, false);
  makeCollection(catalogueBytes, full, true);
  write(dir / "NOTED.DIR", catalogueBytes);
  write(dir / "NOTED.DIX", index);
  write(dir / "FULL.DIR", catalogueBytes);
  write(dir / "FULL.DIX", full);
  write(dir / "PLAIN.DIR", catalogueBytes);
  write(dir / "BENCH.DAT", makeDat(20000));
  const fs::path self = fs::canonical("/proc/self/exe");
  const std::string program = (self.parent_path().parent_path() / "bin" / "dravento").string();
  fs::current_path(dir);
  setenv("DRVOCNF", (dir / "NONE.CNF").c_str(), 1);

  std::printf(
      "%u files on %u disks, catalogue %zu bytes, companion index %zu bytes (%zu with every "
      "file noted), in %s\n",
      kFiles, kDisks, catalogueBytes.size(), index.size(), full.size(), dir.c_str());
  std::printf("Medians (minima) of %d runs in ms, whole processes:\n\n", runs);
  std::printf("| task | ms | aim |\n|---|---|---|\n");
  row("--duplicates, with the companion index", {program, "--duplicates", "NOTED.DIR"}, dir, runs,
      100);
  row("--duplicates, every file noted", {program, "--duplicates", "FULL.DIR"}, dir, runs, 100);
  row("--duplicates, without one", {program, "--duplicates", "PLAIN.DIR"}, dir, runs, 100);
  row("--match, 2,000 disks against 20,000 ROMs", {program, "--match", "BENCH.DAT", "NOTED.DIR"},
      dir, runs, 0);
  row("--find '*.DAT', with the index (for comparison)", {program, "--find", "*.DAT", "NOTED.DIR"},
      dir, runs, 0);
  row("--find '*.DAT', without", {program, "--find", "*.DAT", "PLAIN.DIR"}, dir, runs, 0);
  fs::current_path("/");
  if (!std::getenv("BENCH_KEEP")) fs::remove_all(dir);
  return 0;
}
