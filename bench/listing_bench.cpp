// Listings to a disk file: P with sort keys 1,2 (DRAVENTO's directory
// listing) and GRIDLIST's listing in 3 columns sorted by 1,2, each from a
// catalogue loaded with G, written through the real listing stream into a
// file; beside `sort` of the same entry lines (the P listing in catalogue
// order). Catalogues of 1,000, 16,000 and 65,533 files, without and with
// comments and categories.
//
//   listing_bench [--runs N] [--dir DIR] [--sizes A,B,...] [--only P|GRIDLIST]

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench_catalogue.h"
#include "bench_harness.h"
#include "bench_platform.h"
#include "gridlist/column_listing.h"
#include "program/program.h"
#include "reports/directory_listing.h"
#include "setup/catalogue_commands.h"

namespace {

struct Task {
  const char* name;
  const char* keys;  // sort order, destination, file name, selection
  bool columns;
};

constexpr Task kTasks[] = {
    {"P, keys 1,2, to a file", "1,2\rDOUT.LST\r0\r", false},
    {"GRIDLIST, 3 columns, keys 1,2, to a file", "1,2\rDOUT.LST\r0\r", true},
};

void list(program::Program& p, const Task& task) {
  if (task.columns) {
    gridlist::listInColumns(p, gridlist::ColumnMode::Sorted, 3);
  } else {
    reports::listDirectory(p, reports::ListMode::Print);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = bench::runsFrom(argc, argv);
  const std::filesystem::path base = bench::workBase(argc, argv);
  bench::ScratchDirectory dir("dravento-listing-bench", base);
  if (chdir(dir.path().c_str()) != 0) return 1;
  bench::writeFile("EMPTY", "");
  bench::ScriptedPlatform os;

  bench::printTableHead(runs, base);
  std::vector<std::pair<std::string, std::vector<std::pair<double, double>>>> growth;
  const std::string only = bench::optionValue(argc, argv, "--only", "");
  for (const Task& task : kTasks) {
    if (!only.empty() && (only == "P") == task.columns) continue;
    for (bench::Texts texts : {bench::Texts::None, bench::Texts::Short}) {
      growth.push_back({std::string(task.name) + ", " + bench::textsName(texts), {}});
      for (uint32_t files : bench::sizesFrom(argc, argv, {1000, 16000, 65533})) {
        bench::CatalogueShape shape;
        shape.files = files;
        shape.texts = texts;
        bench::writeFile("IN.DIR", bench::catalogueBytes(shape));
        program::Program p(os);
        const bool fromFile = bench::configureWithLimits(p, "BENCH.CNF", bench::limitsFor(shape));
        os.type("IN.DIR\r");
        setup::loadCatalogue(p);
        // The reference's input: the same entries, in catalogue order.
        os.removeFile("REF.IN");
        os.type("0\rDREF.IN\r0\r");
        reports::listDirectory(p, reports::ListMode::Print);
        if (p.cat.fileCount() != files || os.keysLeft() != 0) {
          std::fprintf(stderr, "the catalogue did not load or list\n");
          return 1;
        }

        bench::Comparison c;
        c.task = task.name;
        c.size = std::to_string(files) + " files, " + bench::textsName(texts) +
                 (fromFile ? "" : ", limits set directly");
        c.reference = "sort";
        c.prepare = [&] {
          os.removeFile("OUT.LST");
          os.type(task.keys);
        };
        c.ours = [&] {
          list(p, task);
          if (os.keysLeft() != 0) {
            std::fprintf(stderr, "the listing did not take its keys\n");
            std::exit(1);
          }
        };
        c.tool = [](int) { return bench::Tool{{"sort", "REF.IN"}, "", "SORT.OUT"}; };
        c.repeatable = false;
        c.toolStartup = {{"sort", "EMPTY"}, "", "SORT.OUT"};
        c.aim = files >= 16000 ? 1.5 : 0;
        growth.back().second.push_back({files, bench::compare(c, runs).ours.median});
      }
    }
  }
  std::printf("\n");
  for (const auto& [name, points] : growth) bench::printGrowth(name, points);
  return 0;
}
