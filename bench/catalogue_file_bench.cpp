// G then W: loads a catalogue file through the G command's dialogue and
// writes it back through W's (scratch file, sync, rename), on the POSIX
// platform in a scratch directory, beside a durable copy of the same file
// (durable_copy: read, write, fsync, rename, fsync the directory, the least
// a crash-safe save does) and, unjudged, beside `cp`. Sizes 1,000, 16,000
// and 65,533 files (the format's maximum), without and with comments and
// categories.
//
//   catalogue_file_bench [--runs N] [--dir DIR] [--sizes A,B,...] [--only none|comments]
//                        [--aim none]   (no aim judged: for a run in memory)
//   catalogue_file_bench --peak FILES [--texts]   one G and W of a fresh
//       catalogue of that size; prints the peak resident memory
//       (run it under /usr/bin/time -v to see the same figure)

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench_catalogue.h"
#include "bench_harness.h"
#include "bench_platform.h"
#include "program/program.h"
#include "setup/catalogue_commands.h"

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string sizeLabel(uint32_t files, bench::Texts texts, size_t bytes) {
  char label[96];
  std::snprintf(label, sizeof label, "%u files, %s (%.1f MB)", files, bench::textsName(texts),
                static_cast<double>(bytes) / 1e6);
  return label;
}

/// G and W in turn, checked: the file loads whole and is written back byte
/// for byte. Run k times, the writes go to OUT0.DIR ... OUTk-1.DIR, as cp
/// beside it copies to k names.
struct LoadAndSave {
  bench::ScriptedPlatform& os;
  program::Program& p;
  uint32_t files;
  static std::string outName(int i) { return "OUT" + std::to_string(i) + ".DIR"; }
  void prepare(int k = 1) {
    for (int i = 0; i < k; ++i) {
      os.removeFile(outName(i));
      os.type("IN.DIR\r" + outName(i) + "\r");
    }
  }
  void run(int k = 1) {
    for (int i = 0; i < k; ++i) {
      setup::loadCatalogue(p);
      setup::saveCatalogue(p);
    }
    if (p.cat.fileCount() != files || os.keysLeft() != 0) {
      std::fprintf(stderr, "G loaded %u of %u files\n", p.cat.fileCount(), files);
      std::exit(1);
    }
  }
};

int peak(uint32_t files, bench::Texts texts, const std::filesystem::path& base) {
  bench::ScratchDirectory dir("dravento-peak-bench", base);
  if (chdir(dir.path().c_str()) != 0) return 1;
  bench::CatalogueShape shape;
  shape.files = files;
  shape.texts = texts;
  // The file is made by a child process, so that its making leaves no mark
  // on this process's peak.
  if (pid_t child = fork(); child == 0) {
    bench::writeFile("IN.DIR", bench::catalogueBytes(shape));
    _exit(0);
  } else if (child < 0 || waitpid(child, nullptr, 0) != child) {
    return 1;
  }
  const size_t bytes = std::filesystem::file_size("IN.DIR");
  const long before = bench::peakResidentKilobytes();
  bench::ScriptedPlatform os;
  program::Program p(os);
  bench::configureWithLimits(p, "BENCH.CNF", bench::limitsFor(shape));
  LoadAndSave gw{os, p, files};
  gw.prepare();
  gw.run();
  std::printf("G then W of %s: peak resident memory %ld KB (%ld KB before the program started)\n",
              sizeLabel(files, texts, bytes).c_str(), bench::peakResidentKilobytes(), before);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::hasFlag(argc, argv, "--peak")) {
    const uint32_t files =
        static_cast<uint32_t>(std::stoul(bench::optionValue(argc, argv, "--peak", "65533")));
    return peak(files,
                bench::hasFlag(argc, argv, "--texts") ? bench::Texts::Short : bench::Texts::None,
                bench::workBase(argc, argv));
  }
  const int runs = bench::runsFrom(argc, argv);
  const std::filesystem::path base = bench::workBase(argc, argv);
  bench::ScratchDirectory dir("dravento-gw-bench", base);
  if (chdir(dir.path().c_str()) != 0) return 1;
  bench::writeFile("EMPTY", "");
  std::filesystem::create_directory("COPIES");
  std::filesystem::create_directory("NAMES");
  bench::ScriptedPlatform os;

  bench::printTableHead(runs, base);
  std::vector<std::pair<std::string, std::vector<std::pair<double, double>>>> growth;
  const std::string only = bench::optionValue(argc, argv, "--only", "");
  const bool noAim = bench::optionValue(argc, argv, "--aim", "") == "none";
  for (bench::Texts texts : {bench::Texts::None, bench::Texts::Short}) {
    if (only == "none" && texts != bench::Texts::None) continue;
    if (only == "comments" && texts != bench::Texts::Short) continue;
    growth.push_back({std::string("G then W, ") + bench::textsName(texts), {}});
    for (uint32_t files : bench::sizesFrom(argc, argv, {1000, 16000, 65533})) {
      bench::CatalogueShape shape;
      shape.files = files;
      shape.texts = texts;
      const std::string image = bench::catalogueBytes(shape);
      bench::writeFile("IN.DIR", image);
      program::Program p(os);
      const bool fromFile = bench::configureWithLimits(p, "BENCH.CNF", bench::limitsFor(shape));
      LoadAndSave gw{os, p, files};

      // k names of the file (hard links, kept apart from the directory G
      // and W work in), each copied once into COPIES by the reference.
      auto copyOfNames = [](std::vector<std::string> command, int k) {
        bench::Tool t{std::move(command), "", ""};
        for (int i = 0; i < k; ++i) t.argv.push_back(bench::linkName("IN.DIR", "NAMES", i));
        t.argv.push_back("COPIES");
        return t;
      };
      const std::string durableCopy = bench::toolBesideThisProgram("durable_copy");
      bench::Comparison c;
      c.task = "G then W";
      c.size = sizeLabel(files, texts, image.size()) + (fromFile ? "" : ", limits set directly");
      c.reference = "durable copy";
      c.prepareTimes = [&](int k) { gw.prepare(k); };
      c.oursTimes = [&](int k) { gw.run(k); };
      c.tool = [&](int k) { return copyOfNames({durableCopy}, k); };
      c.toolStartup = {{durableCopy, "EMPTY", "COPIES"}, "", ""};
      // Each copy goes to a name that is free, as W's to a file removed
      // before it: neither side pays for removing the copy of the run before.
      c.toolPrepare = [] {
        std::filesystem::remove_all("COPIES");
        std::filesystem::create_directory("COPIES");
      };
      // The aim is set for the largest catalogue, on a file system where a
      // sync makes the file last (bench/run.sh judges it there).
      c.aim = files >= 65533 && !noAim ? 1.5 : 0;
      bench::Outcome o = bench::compare(c, runs);
      // The plain copy beside it, which makes nothing last: shown, not judged.
      bench::Comparison plain = c;
      plain.reference = "cp";
      plain.tool = [&](int k) { return copyOfNames({"cp"}, k); };
      plain.toolStartup = {{"cp", "EMPTY", "COPY.DIR"}, "", ""};
      plain.aim = 0;
      bench::compare(plain, runs);
      growth.back().second.push_back({files, o.ours.median});
      if (slurp(LoadAndSave::outName(0)) != image) {
        std::fprintf(stderr, "W did not write back the bytes G read\n");
        return 1;
      }
    }
  }
  std::printf("\n");
  for (const auto& [task, points] : growth) bench::printGrowth(task, points);
  std::printf(
      "\nEach G then W is the first in a process of its own, its W to a name that is free; each\n"
      "copy of the reference goes to a name that is free too.\n");
  return 0;
}
