#pragma once
// What the benchmarks of whole collections share: sets of 1.44 MB floppy
// images made at bench time with mtools (raw) and libdsk's dsktrans
// (ImageDisk), each labelled DISKnnnn with 20 to 100 files; whole programs
// run as fresh processes, timed from spawn to exit with their peak memory;
// and the references that list an image as a user would with mtools.

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "bench_harness.h"
#include "config/config_defaults.h"
#include "drives/drive_mapping.h"
#include "host/posix_platform.h"
#include "program/program.h"
#include "setup/config_file.h"

namespace bench {

namespace fs = std::filesystem;

/// A configuration file whose tables hold the largest collection a
/// benchmark makes: `maxDisks` disks, and the most files there can be.
inline void writeBigConfiguration(const fs::path& file, uint16_t maxDisks) {
  auto os = host::makePosixStreamPlatform(drives::makeDriveMapper());
  program::Program p(*os);
  config::setStartupDefaults(p.cfg, 1u << 20);
  p.cfg.maxFiles = 65534;
  p.cfg.maxDisks = maxDisks;
  p.cfg.maxSubdirs = 1000;
  setup::writeConfiguration(p, file.string());
}

inline std::vector<uint8_t> readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

/// Writes `bytes` leaving the blocks of zeros out (a sparse file): a
/// thousand mostly empty floppies take what their files take.
inline bool writeSparse(const fs::path& p, const std::vector<uint8_t>& bytes) {
  int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  for (size_t at = 0; at < bytes.size() && ok; at += 4096) {
    const size_t n = std::min<size_t>(4096, bytes.size() - at);
    bool zero = true;
    for (size_t i = 0; i < n && zero; ++i) zero = bytes[at + i] == 0;
    if (!zero) ok = ::pwrite(fd, bytes.data() + at, n, static_cast<off_t>(at)) == ssize_t(n);
  }
  ok = ok && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
  return ::close(fd) == 0 && ok;
}

/// What a whole program's run took.
struct Run {
  double seconds = 0;
  long peakKilobytes = 0;  // the largest resident set of the process and its children
  int status = -1;
};

/// Runs `argv` in `cwd` with `extraEnv` added, its standard input from
/// `input` ("" for /dev/null) and its output to /dev/null, to its end.
inline Run runWhole(const std::vector<std::string>& argv, const std::string& cwd = "",
                    const std::vector<std::string>& extraEnv = {}, const std::string& input = "") {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> env(extraEnv);
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.empty() ? "/dev/null" : input.c_str(),
                                   O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  Run run;
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) {
    std::fprintf(stderr, "cannot run %s\n", args[0]);
    std::exit(1);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.seconds = seconds(Clock::now() - start);
  run.peakKilobytes = usage.ru_maxrss;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

/// The processors this process may use.
inline unsigned usableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
}

/// Keeps this process, and the processes it starts from now on, to
/// processor `cpu`, or to the processors `all` when cpu is negative.
inline void keepTo(int cpu, const cpu_set_t& all) {
  cpu_set_t one;
  CPU_ZERO(&one);
  if (cpu >= 0) CPU_SET(cpu, &one);
  if (sched_setaffinity(0, sizeof one, cpu >= 0 ? &one : &all) != 0) {
    std::fprintf(stderr, "cannot keep to processor %d\n", cpu);
    std::exit(1);
  }
}

/// `command` through the shell; false when it fails.
inline bool shell(const std::string& command) {
  return std::system(("export MTOOLS_SKIP_CHECK=1; " + command).c_str()) == 0;
}

/// Sets of labelled floppy images, made from a few base images whose
/// files number from `fewest` to `most`.
class ImageSets {
 public:
  /// Base images in `work`: `bases` of them, the k-th with fewest + k *
  /// (most - fewest) / (bases - 1) files of 200 to 6,000 bytes.
  ImageSets(const fs::path& work, int bases, int fewest, int most) : work_(work) {
    fs::create_directories(work / "files");
    std::mt19937 rng(24);
    for (int k = 0; k < bases; ++k) {
      const int count = bases > 1 ? fewest + k * (most - fewest) / (bases - 1) : fewest;
      const fs::path base = work / ("base" + std::to_string(k) + ".img");
      std::string files;
      for (int f = 0; f < count; ++f) {
        const fs::path file =
            work / "files" / ("F" + std::to_string(k) + "_" + std::to_string(f) + ".DAT");
        std::vector<char> bytes(200 + rng() % 5800);
        for (char& c : bytes) c = static_cast<char>('A' + rng() % 26);
        std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        files += " '" + file.string() + "'";
      }
      if (!shell("mformat -C -f 1440 -v BASE -i '" + base.string() + "' :: && mcopy -i '" +
                 base.string() + "'" + files + " ::")) {
        std::fprintf(stderr, "mformat or mcopy failed\n");
        std::exit(1);
      }
      bases_.push_back(readBytes(base));
      counts_.push_back(count);
    }
  }

  /// Writes `n` raw images DISK0000.IMG ... into `folder`, image i from base
  /// i % bases, labelled DISKnnnn; how many files they hold in all.
  unsigned long raw(const fs::path& folder, int n) const {
    fs::create_directories(folder);
    unsigned long files = 0;
    for (int i = 0; i < n; ++i) {
      std::vector<uint8_t> image = bases_[size_t(i) % bases_.size()];
      char label[12];
      std::snprintf(label, sizeof label, "DISK%04d   ", i % 10000);
      std::memcpy(&image[43], label, 11);  // the boot sector's copy
      const size_t root = 19 * 512;        // a 1.44 MB floppy's root directory
      for (size_t at = root; at < root + 224 * 32; at += 32) {
        if (image[at + 11] == 0x08) std::memcpy(&image[at], label, 11);
      }
      if (!writeSparse(folder / name(i, "IMG"), image)) std::exit(1);
      files += static_cast<unsigned long>(counts_[size_t(i) % counts_.size()]);
    }
    return files;
  }

  /// Converts the raw images of `from` to ImageDisk images in `folder`
  /// with dsktrans.
  static void imageDisk(const fs::path& from, const fs::path& folder, int n) {
    fs::create_directories(folder);
    for (int i = 0; i < n; ++i) {
      if (!shell("dsktrans -itype raw -otype imd '" + (from / name(i, "IMG")).string() + "' '" +
                 (folder / name(i, "IMD")).string() + "' >/dev/null 2>&1")) {
        std::fprintf(stderr, "dsktrans failed\n");
        std::exit(1);
      }
    }
  }

  static std::string name(int i, const char* ext) {
    char n[32];
    std::snprintf(n, sizeof n, "DISK%04d.%s", i, ext);
    return n;
  }

 private:
  fs::path work_;
  std::vector<std::vector<uint8_t>> bases_;
  std::vector<int> counts_;
};

/// Lists each raw image of `folder` with `mdir -/ -a`, one process an image,
/// as a user lists them; the seconds in all.
inline double mdirEach(const fs::path& folder, int n) {
  const auto start = Clock::now();
  for (int i = 0; i < n; ++i) {
    std::vector<std::string> argv{"mdir", "-/", "-a", "-i"};
    argv.push_back((folder / ImageSets::name(i, "IMG")).string());
    argv.push_back("::");
    if (runWhole(argv, "", {"MTOOLS_SKIP_CHECK=1"}).status != 0) {
      std::fprintf(stderr, "mdir failed\n");
      std::exit(1);
    }
  }
  return seconds(Clock::now() - start);
}

/// Lists each ImageDisk image of `folder` as a user of mtools must: dsktrans
/// to a raw image, then `mdir -/ -a` of that; the seconds in all.
inline double dsktransMdirEach(const fs::path& folder, int n, const fs::path& scratch) {
  const std::string raw = (scratch / "listed.img").string();
  const auto start = Clock::now();
  for (int i = 0; i < n; ++i) {
    std::vector<std::string> convert{"dsktrans", "-itype", "imd", "-otype", "raw"};
    std::vector<std::string> list{"mdir", "-/", "-a", "-i"};
    convert.push_back((folder / ImageSets::name(i, "IMD")).string());
    convert.push_back(raw);
    list.push_back(raw);
    list.push_back("::");
    if (runWhole(convert).status != 0 || runWhole(list, "", {"MTOOLS_SKIP_CHECK=1"}).status != 0) {
      std::fprintf(stderr, "dsktrans or mdir failed\n");
      std::exit(1);
    }
  }
  return seconds(Clock::now() - start);
}

/// "met" or "MISSED".
inline const char* verdict(bool met) { return met ? "met" : "MISSED"; }

}  // namespace bench
