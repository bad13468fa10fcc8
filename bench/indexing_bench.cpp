// Index a directory tree, then W: the A command reads a generated tree
// through drive A (DRVO_A, the host directory drive of the POSIX platform),
// then W writes the catalogue through its dialogue; beside `find` listing
// the same tree with sizes and times into a file. Trees of 1,000 files in
// 38 directories, 16,000 in 600 and 65,533 (the format's maximum) in 2,457.
//
//   indexing_bench [--runs N] [--dir DIR] [--sizes A,B,...]
//   indexing_bench --make-tree FILES PATH   makes the tree of that size at PATH
//   indexing_bench --once FILES PATH        one A and W of that tree (for strace -c)

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench_catalogue.h"
#include "bench_harness.h"
#include "bench_platform.h"
#include "indexing/add_disks.h"
#include "program/program.h"
#include "setup/catalogue_commands.h"

namespace {

uint32_t directoriesFor(uint32_t files) { return std::max<uint32_t>(1, files * 3 / 80); }

/// A fresh program set up from the configuration file, ready to index.
struct IndexRun {
  bench::ScriptedPlatform& os;
  uint32_t files;
  uint32_t dirs;
  std::unique_ptr<program::Program> p;
  bool limitsFromFile = true;

  void prepare() {
    p.reset();
    p = std::make_unique<program::Program>(os);
    const bench::Limits limits{static_cast<uint16_t>(files + 1), 10,
                               static_cast<uint16_t>(dirs + 2)};
    limitsFromFile = bench::configureWithLimits(*p, "BENCH.CNF", limits);
    os.removeFile("OUT.DIR");
    os.dropKeys();
    // SPACE reads drive A; any other key ends A; then W's file name.
    os.type(" xOUT.DIR\r");
  }
  void run() {
    indexing::addDisks(*p);
    setup::saveCatalogue(*p);
    if (p->cat.fileCount() != files || p->cat.dirCount() != dirs + 1 || os.keysLeft() != 0) {
      std::fprintf(stderr, "A catalogued %u of %u files, %u of %u directories (%zu keys left)\n",
                   p->cat.fileCount(), files, p->cat.dirCount() - 1u, dirs, os.keysLeft());
      std::exit(1);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  const bool once = argc == 4 && std::string(argv[1]) == "--once";
  if (argc == 4 && std::string(argv[1]) == "--make-tree") {
    const uint32_t files = static_cast<uint32_t>(std::stoul(argv[2]));
    bench::makeTree(argv[3], files, directoriesFor(files));
    bench::letSettle();
    return 0;
  }
  const std::filesystem::path given = once ? std::filesystem::absolute(argv[3]) : "";
  const int runs = bench::runsFrom(argc, argv);
  const std::filesystem::path base = bench::workBase(argc, argv);
  bench::ScratchDirectory dir("dravento-index-bench", base);
  if (chdir(dir.path().c_str()) != 0) return 1;
  std::filesystem::create_directory("EMPTY");
  bench::ScriptedPlatform os;

  if (once) {
    const uint32_t files = static_cast<uint32_t>(std::stoul(argv[2]));
    setenv("DRVO_A", given.c_str(), 1);
    IndexRun single{os, files, directoriesFor(files), nullptr};
    single.prepare();
    single.run();
    std::printf("indexed %u files in %u directories and wrote OUT.DIR\n", files,
                directoriesFor(files));
    return 0;
  }

  bench::printTableHead(runs, base);
  std::vector<std::pair<double, double>> growth;
  for (uint32_t files : bench::sizesFrom(argc, argv, {1000, 16000, 65533})) {
    const uint32_t dirs = directoriesFor(files);
    const std::string tree = "TREE" + std::to_string(files);
    bench::makeTree(tree, files, dirs);
    bench::letSettle();
    setenv("DRVO_A", (dir.path() / tree).c_str(), 1);
    IndexRun indexRun{os, files, dirs, nullptr};
    indexRun.prepare();

    bench::Comparison c;
    c.task = "index a tree, then W";
    c.size = std::to_string(files) + " files / " + std::to_string(dirs) + " dirs" +
             (indexRun.limitsFromFile ? "" : ", limits set directly");
    c.reference = "find -printf";
    c.prepare = [&] { indexRun.prepare(); };
    c.ours = [&] { indexRun.run(); };
    c.tool = [tree](int k) {
      bench::Tool t{{"find"}, "", "FIND.OUT"};
      for (int i = 0; i < k; ++i) t.argv.push_back(tree);
      t.argv.insert(t.argv.end(), {"-printf", "%p %s %T@\\n"});
      return t;
    };
    c.toolStartup = {{"find", "EMPTY", "-printf", "%p %s %T@\\n"}, "", "FIND.OUT"};
    c.aim = files >= 16000 ? 1.1 : 0;
    growth.push_back({files, bench::compare(c, runs).ours.median});
    std::filesystem::remove_all(tree);
  }
  std::printf("\n");
  bench::printGrowth("index then W", growth);
  return 0;
}
