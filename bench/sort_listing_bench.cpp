// Times the ten-key sort of the catalogue order and a full printed listing
// to a file, for catalogues of 1,000, 4,000 and 16,379 files, beside a plain
// std::sort of the same indexes on the file name alone.
//
// Build with -DDRAVENTO_BENCH=ON; run build/bench/sort_listing_bench.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "catalogue/catalogue_notices.h"
#include "reports/directory_listing.h"
#include "selection/sorting.h"
#include "support/catalogue_builder.h"
#include "support/program_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A catalogue of `count` files on 60 disks with 200 subdirectories; one file
// in ten is an archive member, about a third carry a comment or category.
void fill(program::Program& p, uint16_t count) {
  catalogue::allocateCatalogue(p.cat, p.con, count, 60, 200);
  testing_support::CatalogueBuilder b(p);
  std::mt19937 random(12345);
  for (int v = 0; v < 60; ++v) b.volume("DISK" + std::to_string(v), random() % 360000, 362496);
  std::vector<uint16_t> dirs{0};
  for (int d = 1; d < 200; ++d) dirs.push_back(b.subdir(static_cast<uint16_t>(d % 60), "\\DIR" + std::to_string(d)));
  const char* exts[] = {"COM", "EXE", "TXT", "DOC", "BAS", "C", "H", "ARC", ""};
  uint16_t lastArc = 0;
  bool haveArc = false;
  for (uint32_t i = 0; i < count; ++i) {
    std::string name;
    for (int c = 0, n = 1 + static_cast<int>(random() % 8); c < n; ++c) name += static_cast<char>('A' + random() % 26);
    const char* ext = exts[random() % 9];
    std::string nameExt = name + (ext[0] ? "." : "") + ext;
    std::string comment = random() % 3 == 0 ? "Comment number " + std::to_string(random() % 1000) : "";
    std::string category = random() % 4 == 0 ? "Category " + std::to_string(random() % 20) : "";
    uint16_t date = static_cast<uint16_t>(((random() % 20) << 9) | ((1 + random() % 12) << 5) | (1 + random() % 28));
    uint16_t time = static_cast<uint16_t>(random());
    if (haveArc && random() % 10 == 0) {
      b.member(lastArc, nameExt, random() % 100000, date, time, comment, category);
    } else {
      uint16_t d = dirs[random() % dirs.size()];
      uint16_t f = b.file(static_cast<uint16_t>(random() % 60), d, nameExt, random() % 100000, date, time, comment,
                          category);
      if (std::strcmp(ext, "ARC") == 0) {
        lastArc = f;
        haveArc = true;
      }
    }
  }
}

}  // namespace

int main() {
  std::printf("%8s %14s %14s %8s %14s %12s\n", "files", "plain sort ms", "10-key sort ms", "ratio", "P listing ms",
              "listing KB");
  for (uint16_t count : {uint16_t{1000}, uint16_t{4000}, uint16_t{16379}}) {
    testing_support::ProgramFixture f;
    program::Program& p = *f.p;
    p.cfg.maxFiles = count;
    fill(p, count);

    // Plain sort on the name alone, best of five.
    double plain = 1e30;
    for (int run = 0; run < 5; ++run) {
      std::vector<uint16_t> order(count);
      std::iota(order.begin(), order.end(), uint16_t{0});
      auto start = Clock::now();
      std::sort(order.begin(), order.end(),
                [&p](uint16_t a, uint16_t b) { return std::strcmp(p.cat.file(a).name, p.cat.file(b).name) < 0; });
      plain = std::min(plain, millisecondsSince(start));
    }

    // Ten keys, best of five.
    const uint16_t keys[10] = {3, 4, 9, 10, 1, 2, 6, 5, 7, 8};
    p.sort.keyCount = 10;
    for (int k = 0; k < 10; ++k) {
      p.sort.keys[k] = keys[k];
      p.sort.directions[k] = k % 3 == 2 ? -1 : 1;
    }
    double tenKeys = 1e30;
    for (int run = 0; run < 5; ++run) {
      auto start = Clock::now();
      selection::sortFiles(p);
      tenKeys = std::min(tenKeys, millisecondsSince(start));
    }

    // A full P listing (order as sorted, every file) to a disk file.
    f.os.type("0\rDOUT.LST\r0\r");
    auto start = Clock::now();
    reports::listDirectory(p, reports::ListMode::Print);
    double listing = millisecondsSince(start);
    size_t bytes = f.os.host().contents("OUT.LST").value_or("").size();

    std::printf("%8u %14.3f %14.3f %8.2f %14.3f %12zu\n", count, plain, tenKeys, tenKeys / plain, listing,
                bytes / 1024);
  }
  return 0;
}
