// The ten-key sort (S) of the largest catalogue the file counts allow,
// 65,534 files, every one with a comment and a category of 254 characters
// that differ only near their ends; the keys typed as at the S command.
// One list puts the texts first (every comparison reaches them), one last.
// No outside tool sorts on these keys; the aim is a time.
//
//   sort_bench [--runs N] [--dir DIR] [--sizes A,B,...]

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench_catalogue.h"
#include "bench_harness.h"
#include "bench_platform.h"
#include "program/program.h"
#include "selection/sort_dialogue.h"
#include "setup/catalogue_commands.h"

int main(int argc, char** argv) {
  const int runs = bench::runsFrom(argc, argv);
  const std::filesystem::path base = bench::workBase(argc, argv);
  bench::ScratchDirectory dir("dravento-sort-bench", base);
  if (chdir(dir.path().c_str()) != 0) return 1;
  bench::ScriptedPlatform os;

  struct KeyList {
    const char* name;
    const char* keys;
  };
  const KeyList lists[] = {
      {"10-key sort, texts first (8,7,3,4,9,10,1,2,-6,5)", "8,7,3,4,9,10,1,2,-6,5\r"},
      {"10-key sort, texts last (3,4,9,10,1,2,-6,5,7,8)", "3,4,9,10,1,2,-6,5,7,8\r"},
  };
  bench::printTableHead(runs, base);
  std::vector<std::pair<std::string, std::vector<std::pair<double, double>>>> growth;
  for (const KeyList& list : lists) {
    growth.push_back({list.name, {}});
    for (uint32_t files : bench::sizesFrom(argc, argv, {1000, 16000, 65534})) {
      bench::CatalogueShape shape;
      shape.files = files;
      shape.texts = bench::Texts::Full;
      bench::writeFile("IN.DIR", bench::catalogueBytes(shape));
      program::Program p(os);
      const bool fromFile = bench::configureWithLimits(p, "BENCH.CNF", bench::limitsFor(shape));
      os.type("IN.DIR\r");
      setup::loadCatalogue(p);
      if (p.cat.fileCount() != files) {
        std::fprintf(stderr, "the catalogue did not load\n");
        return 1;
      }
      bench::Comparison c;
      c.task = list.name;
      c.size = std::to_string(files) + " files, 254-byte comments and categories" +
               (fromFile ? "" : ", limits set directly");
      c.prepare = [&] { os.type(list.keys); };
      c.ours = [&] {
        if (!selection::askSortOrder(p) || os.keysLeft() != 0) {
          std::fprintf(stderr, "the sort dialogue did not take the keys\n");
          std::exit(1);
        }
      };
      c.absoluteAim = files >= 65534 ? 0.2 : 0;
      c.toolStartup = {};
      growth.back().second.push_back({files, bench::compare(c, runs).ours.median});
    }
  }
  std::printf("\n");
  for (const auto& [name, points] : growth) bench::printGrowth(name, points);
  return 0;
}
