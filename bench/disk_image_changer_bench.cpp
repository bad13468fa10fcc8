// Indexes a changer folder of 1,000 1.44M floppy images, a mix of raw
// images, ImageDisk images and zipped raw images (made here, once), the way
// the A command reads a changer: a disk reset, the disk space, the label
// and the directory scan (scanDirectoryTree) for each image in turn. Compared with
// `mdir -/ -a` run over the same images as raw files, one run per image.
//
//   disk_image_changer_bench [count]   (default 1000)

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include <libdsk.h>
}

#include "bench_images.h"
#include "bench_tree.h"
#include "drives/drive_mapping.h"
#include "host/posix_platform.h"
#include "indexing/directory_scan.h"
#include "program/program.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using bench::labelled;
using bench::makeBase;
using bench::readFile;
using bench::writeFile;

bool writeImageDisk(const fs::path& path, const std::vector<uint8_t>& raw) {
  DSK_PDRIVER d = nullptr;
  DSK_GEOMETRY g;
  if (dg_stdformat(&g, FMT_1440K, nullptr, nullptr) != DSK_ERR_OK) return false;
  if (dsk_creat(&d, path.c_str(), "imd", nullptr) != DSK_ERR_OK) return false;
  for (unsigned c = 0; c < g.dg_cylinders; ++c) {
    for (unsigned h = 0; h < g.dg_heads; ++h) {
      dsk_apform(d, &g, c, h, 0xF6);
      for (unsigned s = 0; s < g.dg_sectors; ++s) {
        size_t logical = (c * g.dg_heads + h) * g.dg_sectors + s;
        dsk_pwrite(d, &g, raw.data() + logical * 512, c, h, s + g.dg_secbase);
      }
    }
  }
  return dsk_close(&d) == DSK_ERR_OK;
}

bool writeZip(const fs::path& path, const std::string& member, const std::vector<uint8_t>& raw) {
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  bool ok = archive_write_open_filename(a, path.c_str()) == ARCHIVE_OK;
  archive_entry* e = archive_entry_new();
  archive_entry_set_pathname(e, member.c_str());
  archive_entry_set_size(e, static_cast<la_int64_t>(raw.size()));
  archive_entry_set_filetype(e, AE_IFREG);
  archive_entry_set_perm(e, 0644);
  ok = ok && archive_write_header(a, e) == ARCHIVE_OK &&
       archive_write_data(a, raw.data(), raw.size()) == static_cast<la_ssize_t>(raw.size());
  archive_entry_free(e);
  ok = archive_write_close(a) == ARCHIVE_OK && ok;
  archive_write_free(a);
  return ok;
}

/// Runs `mdir -/ -a -i image ::` without a shell; true on status 0.
bool mdir(const std::string& image) {
  const char* argv[] = {"mdir", "-/", "-a", "-i", image.c_str(), "::", nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "mdir", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
  std::string tmpl = (fs::temp_directory_path() / "dravento-changer-bench-XXXXXX").string();
  fs::path work = mkdtemp(tmpl.data());
  fs::path changer = work / "changer", raws = work / "raw", base = work / "base.img";
  fs::create_directories(changer);
  fs::create_directories(raws);
  if (!makeBase(work, base)) {
    std::fprintf(stderr, "mkfs.fat or mcopy failed\n");
    return 1;
  }
  const std::vector<uint8_t> baseBytes = readFile(base);
  int kinds[3] = {0, 0, 0};
  for (int i = 0; i < count; ++i) {
    std::vector<uint8_t> image = labelled(baseBytes, i);
    char name[32];
    std::snprintf(name, sizeof name, "disk%04d", i);
    writeFile(raws / (std::string(name) + ".img"), image);
    bool ok = true;
    switch (i % 3) {
      case 0:
        writeFile(changer / (std::string(name) + ".img"), image);
        break;
      case 1:
        ok = writeImageDisk(changer / (std::string(name) + ".imd"), image);
        break;
      case 2:
        ok = writeZip(changer / (std::string(name) + ".zip"), std::string(name) + ".img", image);
        break;
    }
    if (!ok) {
      std::fprintf(stderr, "could not write image %d\n", i);
      return 1;
    }
    ++kinds[i % 3];
  }
  std::printf("changer: %d images of 1.44M (%d raw, %d ImageDisk, %d zipped) in %s\n", count,
              kinds[0], kinds[1], kinds[2], changer.c_str());

  // The A command's reading of each image in turn.
  setenv("DRVO_A", changer.c_str(), 1);
  setenv("DRAVENTO_CORE_LEFT", "400000", 1);
  std::unique_ptr<platform::Platform> os = host::makePosixPlatform(drives::makeDriveMapper());
  bench::ScanProgram scan(*os);
  scan.p.cfg.maxFiles = 30000;
  catalogue::allocateCatalogue(scan.p.cat, 30000, scan.p.cfg.maxDisks, 1000);
  int disks = 0, labels = 0;
  unsigned files = 0;
  double kindSeconds[3] = {0, 0, 0};
  auto start = std::chrono::steady_clock::now();
  for (;;) {
    auto one = std::chrono::steady_clock::now();
    os->resetDisks();
    if (!os->mediumPresent('A')) break;
    platform::DriveSpace space = os->diskSpace('A');
    if (!space.status.ok()) {
      for (const std::string& p : space.problems) {
        std::fprintf(stderr, "disk %d: %s\n", disks, p.c_str());
      }
      break;
    }
    labels += os->findVolumeLabel('A').has_value();
    scan.p.indexing.currentDir = 0;
    indexing::scanDirectoryTree(scan.p, "A:\\");
    os->releaseMedium('A');
    // Each disk is catalogued into the same tables afresh, so that the
    // catalogue's limits stay out of the measurement.
    files += scan.p.cat.fileCount();
    catalogue::freeCatalogue(scan.p.cat);
    catalogue::createRootEntry(scan.p.cat);
    kindSeconds[disks % 3] += bench::seconds(std::chrono::steady_clock::now() - one);
    ++disks;
  }
  double ours = bench::seconds(std::chrono::steady_clock::now() - start);

  start = std::chrono::steady_clock::now();
  int listed = 0;
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "disk%04d.img", i);
    setenv("MTOOLS_SKIP_CHECK", "1", 1);
    listed += mdir((raws / name).string());
  }
  double tools = bench::seconds(std::chrono::steady_clock::now() - start);

  std::printf("changer indexed:  %d disks (%d labelled), %u files in %.3f s: %.2f ms an image\n",
              disks, labels, files, ours, 1000 * ours / std::max(disks, 1));
  const char* kindNames[3] = {"raw", "ImageDisk", "zipped"};
  for (int k = 0; k < 3; ++k) {
    if (kinds[k]) {
      std::printf("  %-10s %.2f ms an image\n", kindNames[k], 1000 * kindSeconds[k] / kinds[k]);
    }
  }
  std::printf("mdir -/ -a:       %d images in %.3f s: %.2f ms an image\n", listed, tools,
              1000 * tools / std::max(listed, 1));
  std::printf("ratio:            %.2f x mdir\n", ours / tools);
  fs::remove_all(work);
  return disks == count && listed == count ? 0 : 1;
}
