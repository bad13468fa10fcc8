// Indexes a generated tree of about 16,000 files in 600 directories through
// the POSIX platform's host directory drive (drive A mapped by DRVO_A) and
// compares the time with `find` walking the same tree with sizes and times.
//
//   indexing_bench [tree-directory]   (default: a fresh temporary tree)

#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "catalogue/catalogue.h"
#include "indexing/directory_scan.h"
#include "platform/posix/posix_platform.h"
#include "program/program.h"

#include "bench_tree.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTop = 20;          // directories in the root
constexpr int kPerTop = 29;       // subdirectories in each: 20 + 20 x 29 = 600
constexpr int kFiles = 16000;

void makeTree(const fs::path& root) {
  std::vector<fs::path> all = bench::makeTree(root, kTop, kPerTop, kFiles, 700);
  std::printf("tree: %d directories, %d files in %s\n", static_cast<int>(all.size()), kFiles, root.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  fs::path root;
  bool made = false;
  if (argc > 1) {
    root = argv[1];
  } else {
    std::string tmpl = (fs::temp_directory_path() / "dravento-bench-XXXXXX").string();
    root = mkdtemp(tmpl.data());
    makeTree(root);
    made = true;
  }
  setenv("DRVO_A", root.c_str(), 1);

  // The scan asks for the free memory after every file; the second round
  // fixes the answer through DRAVENTO_CORE_LEFT to show what that costs.
  double best[2] = {1e9, 1e9};
  uint16_t files = 0, dirs = 0;
  for (int round = 0; round < 2; ++round) {
    if (round == 1) setenv("DRAVENTO_CORE_LEFT", "400000", 1);
    std::unique_ptr<platform::Platform> os = platform::makePosixPlatform();
    for (int run = 0; run < 3; ++run) {
      bench::ScanProgram scan(*os);
      program::Program& p = scan.p;
      auto start = std::chrono::steady_clock::now();
      indexing::scanDirectoryTree(p, "A:\\");
      double t = bench::seconds(std::chrono::steady_clock::now() - start);
      if (t < best[round]) best[round] = t;
      files = p.cat.fileCount;
      dirs = static_cast<uint16_t>(p.cat.dirCount - 1);
    }
  }

  std::string find = "find '" + root.string() + "' -printf '%s %T@ %p\\n' > /dev/null";
  double bestFind = bench::bestOf(3, [&] {
    if (std::system(find.c_str()) != 0) std::fprintf(stderr, "find failed\n");
  });

  std::printf("scanDirectoryTree: %u files, %u subdirectories in %.3f s (best of 3), %.2f x find\n", files,
              dirs, best[0], best[0] / bestFind);
  std::printf("scanDirectoryTree with a fixed free-memory answer: %.3f s, %.2f x find\n", best[1],
              best[1] / bestFind);
  std::printf("find:   %.3f s (best of 3)\n", bestFind);
  if (made) fs::remove_all(root);
  return 0;
}
