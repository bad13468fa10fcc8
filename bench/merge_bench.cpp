// VOLMERGE: merges two catalogue files of half the size each into a third
// through its dialogue (the two input names and the output name typed),
// on the POSIX platform in a scratch directory; beside `cat` of the two
// files into one. Merged sizes 1,000, 16,000 and 65,532 files (two of
// 32,766, the most two halves of the format's maximum give), without and
// with comments and categories.
//
//   merge_bench [--runs N] [--dir DIR] [--sizes A,B,...]

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench_catalogue.h"
#include "bench_harness.h"
#include "bench_platform.h"
#include "volmerge/merge.h"

int main(int argc, char** argv) {
  const int runs = bench::runsFrom(argc, argv);
  const std::filesystem::path base = bench::workBase(argc, argv);
  bench::ScratchDirectory dir("dravento-merge-bench", base);
  if (chdir(dir.path().c_str()) != 0) return 1;
  bench::writeFile("EMPTY", "");
  bench::ScriptedPlatform os;

  bench::printTableHead(runs, base);
  std::vector<std::pair<std::string, std::vector<std::pair<double, double>>>> growth;
  for (bench::Texts texts : {bench::Texts::None, bench::Texts::Short}) {
    growth.push_back({std::string("VOLMERGE, ") + bench::textsName(texts), {}});
    for (uint32_t files : bench::sizesFrom(argc, argv, {1000, 16000, 65532})) {
      for (const char* name : {"A.DIR", "B.DIR"}) {
        bench::CatalogueShape shape;
        shape.files = files / 2;
        shape.texts = texts;
        shape.seed = name[0];
        bench::writeFile(name, bench::catalogueBytes(shape));
      }
      bench::Comparison c;
      c.task = "VOLMERGE";
      c.size = std::to_string(files) + " files, " + bench::textsName(texts);
      c.reference = "cat";
      c.prepare = [&] {
        os.removeFile("OUT.DIR");
        os.type("A.DIR\rB.DIR\rOUT.DIR\r");
      };
      c.ours = [&] {
        if (volmerge::runVolmerge(os) != 0 || os.keysLeft() != 0) {
          std::fprintf(stderr, "the merge failed\n");
          std::exit(1);
        }
      };
      c.tool = [](int k) {
        bench::Tool t{{"cat"}, "", "CAT.OUT"};
        for (int i = 0; i < k; ++i) t.argv.insert(t.argv.end(), {"A.DIR", "B.DIR"});
        return t;
      };
      c.toolStartup = {{"cat", "EMPTY"}, "", "CAT.OUT"};
      growth.back().second.push_back({files, bench::compare(c, runs).ours.median});
    }
  }
  std::printf("\n");
  for (const auto& [name, points] : growth) bench::printGrowth(name, points);
  return 0;
}
