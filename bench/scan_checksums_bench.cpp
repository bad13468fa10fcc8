// The A command over a changer folder of 1,000 raw 1.44M floppy images
// (a dozen files each, 650K of them; made here, once), three ways: without
// a companion index (what indexing costs today), with one that notes long
// names and sources only, and with file contents read for checksums (the
// image's, its sectors' and every file's CRC-32 and SHA-1). Beside
// `sha1sum` of the same 1,000 image files in one run. On one CPU, as
// bench/run.sh pins every benchmark; the aim for the checksums is 1.5x
// sha1sum. (`dravento --add --checksums` reads each disk through the same
// scan.)
//
//   scan_checksums_bench [--runs N] [--dir DIR] [--images N]

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_catalogue.h"
#include "bench_harness.h"
#include "bench_images.h"
#include "bench_platform.h"
#include "config/config_defaults.h"
#include "indexing/add_disks.h"
#include "program/program.h"

namespace {

namespace fs = std::filesystem;

/// How the companion index is kept for a run.
enum class Notes { None, Names, Contents };

struct ScanRun {
  int images;
  Notes notes;
  // A changer takes each image once: every run has a machine of its own.
  std::unique_ptr<bench::ScriptedPlatform> machine;
  std::unique_ptr<program::Program> p;

  void prepare() {
    p.reset();
    machine = std::make_unique<bench::ScriptedPlatform>();
    bench::ScriptedPlatform& os = *machine;
    p = std::make_unique<program::Program>(os);
    config::setStartupDefaults(p->cfg, os.coreLeft());
    p->cfg.maxFiles = 16000;
    p->cfg.maxDisks = static_cast<uint16_t>(images + 1);
    p->cfg.maxSubdirs = static_cast<uint16_t>(2 * images + 2);
    catalogue::allocateCatalogue(p->cat, p->cfg.maxFiles, p->cfg.maxDisks, p->cfg.maxSubdirs);
    p->cat.notes.kept = notes != Notes::None;
    p->cat.notes.settings.fillChecksums = notes == Notes::Contents;
    // SPACE for each image; the next SPACE finds the changer empty.
    os.type(std::string(static_cast<size_t>(images) + 1, ' '));
    os.resetDisks();
  }
  void run() {
    indexing::addDisks(*p);
    const size_t noted = p->cat.notes.disks.size();
    if (p->cat.volumeCount() != images || (notes != Notes::None) != (noted == size_t(images))) {
      std::printf("A read %u of %d images (%zu noted)\n", p->cat.volumeCount(), images, noted);
      std::exit(1);
    }
    // The catalogue of 12,000 files is let go untimed, with the next prepare.
  }
};

}  // namespace

int main(int argc, char** argv) {
  int images = 1000;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--images") images = std::atoi(argv[i + 1]);
  }
  // Each run reads 1,000 images: a few runs show the spread.
  int runs = 3;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--runs") runs = std::atoi(argv[i + 1]);
  }
  const fs::path base = bench::workBase(argc, argv);
  bench::ScratchDirectory dir("dravento-checksums-bench", base);
  const fs::path changer = dir.path() / "changer", baseImage = dir.path() / "base.img";
  fs::create_directories(changer);
  if (!bench::makeBase(dir.path(), baseImage)) {
    std::fprintf(stderr, "mkfs.fat or mcopy failed\n");
    return 1;
  }
  const std::vector<uint8_t> baseBytes = bench::readFile(baseImage);
  std::vector<std::string> names;
  for (int i = 0; i < images; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "disk%04d.img", i);
    bench::writeFile(changer / name, bench::labelled(baseBytes, i));
    names.push_back((changer / name).string());
  }
  bench::letSettle();
  setenv("DRVO_A", changer.c_str(), 1);
  setenv("DRAVENTO_CORE_LEFT", "400000", 1);
  if (chdir(dir.path().c_str()) != 0) return 1;
  {
    bench::ScriptedPlatform os;
    os.resetDisks();
    const platform::DriveSpace space = os.diskSpace('A');
    if (!space.status.ok()) {
      std::printf("drive A (%s) cannot be read: %s\n", changer.c_str(),
                  space.status.message().c_str());
      return 1;
    }
  }

  bench::printTableHead(runs, base);
  const char* tasks[] = {"A, no companion index", "A, long names and sources noted",
                         "A, contents read for checksums"};
  for (Notes notes : {Notes::None, Notes::Names, Notes::Contents}) {
    ScanRun scan{images, notes, nullptr, nullptr};
    bench::Comparison c;
    c.task = tasks[static_cast<int>(notes)];
    c.size = std::to_string(images) + " raw 1.44M images";
    c.reference = "sha1sum";
    c.prepare = [&] { scan.prepare(); };
    c.ours = [&] { scan.run(); };
    c.tool = [&](int k) {
      bench::Tool t{{"sha1sum"}, "", "SHA1SUM.OUT"};
      for (int i = 0; i < k; ++i) t.argv.insert(t.argv.end(), names.begin(), names.end());
      return t;
    };
    c.toolStartup = bench::Tool{{"sha1sum", "/dev/null"}, "", "SHA1SUM.OUT"};
    c.aim = notes == Notes::Contents ? 1.5 : 0;
    bench::compare(c, runs);
  }
  return 0;
}
