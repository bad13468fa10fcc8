#pragma once
// What every side-by-side benchmark shares: running a reference tool, timing
// the program's own path and the tool in turn, and printing one table row
// per task and size with medians, minima and the ratio.
//
// The program's path runs as a user meets it: the first run of the command
// in its process (a child forked for each run, in which it runs once, after
// what comes before it in a session, such as the load of the catalogue),
// never a warm repetition. The tool runs as a child process of its own, so
// its start-up (fork, exec, loading) is timed on an empty input alongside
// and taken off its times, as the program's own start-up is not counted.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace bench {

using Clock = std::chrono::steady_clock;

inline double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

/// Seconds one call of `f` takes.
template <typename F>
double timed(F&& f) {
  const auto start = Clock::now();
  f();
  return seconds(Clock::now() - start);
}

/// Median and minimum of a set of times.
struct Stats {
  double median = 0;
  double minimum = 0;
};

inline Stats statsOf(std::vector<double> t) {
  Stats s;
  if (t.empty()) return s;
  std::sort(t.begin(), t.end());
  const size_t n = t.size();
  s.median = n % 2 ? t[n / 2] : (t[n / 2 - 1] + t[n / 2]) / 2;
  s.minimum = t.front();
  return s;
}

/// A command line for a reference tool, with where its standard input and
/// output go ("" leaves them as they are; output to a file truncates it).
struct Tool {
  std::vector<std::string> argv;
  std::string input;
  std::string output;
};

/// Runs the tool to its end with LC_ALL=C; seconds from spawn to exit.
/// Exits the benchmark when the tool cannot be run or fails.
inline double runTool(const Tool& tool) {
  std::vector<char*> args;
  for (const std::string& a : tool.argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!tool.input.empty())
    posix_spawn_file_actions_addopen(&actions, 0, tool.input.c_str(), O_RDONLY, 0);
  if (!tool.output.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, tool.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  }
  // The tools compare bytes as the programs do: the C locale.
  std::vector<std::string> env{"LC_ALL=C"};
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "LC_ALL=", 7) != 0) env.emplace_back(*e);
  }
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const auto start = Clock::now();
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  int status = 0;
  if (spawned == 0) waitpid(pid, &status, 0);
  const double t = seconds(Clock::now() - start);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "reference tool %s failed\n", args[0]);
    std::exit(1);
  }
  return t;
}

/// One side-by-side measurement: the program's path, the reference tool on
/// the same input, and the tool's start-up on an empty input.
struct Comparison {
  std::string task;
  std::string size;
  std::string reference;          // what the tool does, as shown in the table
  std::function<void()> prepare;  // untimed, before each run of the program's path
  std::function<void()> ours;
  /// Instead of prepare and ours, for a path that can do its work k times
  /// in a run: the untimed preparation of k times and the k times
  /// themselves. Each run does it once (k = 1), as its first run.
  std::function<void(int k)> prepareTimes;
  std::function<void(int k)> oursTimes;
  /// The tool doing the same work `k` times in one run (find over k copies
  /// of the root, cp of k names of the file, ...); empty for no tool.
  std::function<Tool(int k)> tool;
  /// False for a tool that cannot do the same work k times apart in one
  /// run (sort sorts all its inputs together): it always runs once.
  bool repeatable = true;
  /// Untimed, before each run of the tool (removing the copies of the run
  /// before, so that no run pays for freeing them).
  std::function<void()> toolPrepare;
  Tool toolStartup;        // the same tool on an empty input
  double aim = 0;          // the ratio aimed at (0: none)
  double absoluteAim = 0;  // seconds aimed at, for a task without a tool
};

/// Results of one Comparison.
struct Outcome {
  Stats ours;
  Stats tool;  // the tool's own work: each run less the start-ups timed beside it
  Stats startup;
  double ratio = 0;
  /// The tool's work is smaller than the spread of its start-up times, so
  /// the ratio says little.
  bool withinNoise = false;
};

/// The seconds `run` takes as the first run in a process of its own: a
/// child forked for it, in which it runs once (after `prepare`, untimed).
inline double firstRun(const std::function<void()>& prepare, const std::function<void()>& run) {
  std::fflush(nullptr);
  int ends[2];
  if (pipe(ends) != 0) std::exit(1);
  const pid_t child = fork();
  if (child < 0) std::exit(1);
  if (child == 0) {
    ::close(ends[0]);
    if (prepare) prepare();
    const double t = timed(run);
    std::fflush(nullptr);
    _exit(::write(ends[1], &t, sizeof t) == sizeof t ? 0 : 1);
  }
  ::close(ends[1]);
  double t = -1;
  const bool got = ::read(ends[0], &t, sizeof t) == sizeof t;
  ::close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "a run of the program's path failed\n");
    std::exit(1);
  }
  return t;
}

/// Runs the program's path and the tool in turn, `runs` times each (after
/// one untimed warm-up of the tool), and prints the row. Each run of the
/// program's path is its first run in a process of its own (firstRun).
/// Each run of the tool is taken with a run of its start-up before and
/// after it; the tool's work is its time less the mean of the two. A tool
/// whose work is short beside its start-up does it k times in one run (k
/// chosen at the warm-up so that a run holds some 30 ms of work), and its
/// time is divided by k.
inline Outcome compare(const Comparison& c, int runs) {
  const bool hasTool = static_cast<bool>(c.tool);
  int k = 1;
  auto runOurs = [&] {
    if (c.oursTimes) {
      return firstRun(
          [&] {
            if (c.prepareTimes) c.prepareTimes(1);
          },
          [&] { c.oursTimes(1); });
    }
    return firstRun(c.prepare, c.ours);
  };
  auto runWork = [&](const Tool& t) {
    if (c.toolPrepare) c.toolPrepare();
    return runTool(t);
  };
  if (hasTool) {
    runWork(c.tool(1));
    const double startup = runTool(c.toolStartup);
    const double once = std::max(runWork(c.tool(1)) - startup, 1e-5);
    if (c.repeatable) k = std::clamp(static_cast<int>(0.030 / once) + 1, 1, 64);
  }
  const Tool repeated = hasTool ? c.tool(k) : Tool{};
  std::vector<double> ours, work, startup;
  for (int i = 0; i < runs; ++i) {
    ours.push_back(runOurs());
    if (hasTool) {
      if (c.toolPrepare) c.toolPrepare();
      const double before = runTool(c.toolStartup);
      const double t = runTool(repeated);
      const double after = runTool(c.toolStartup);
      work.push_back((t - (before + after) / 2) / k);
      startup.push_back(before);
      startup.push_back(after);
    }
  }
  Outcome o;
  o.ours = statsOf(ours);
  auto ms = [](double s) { return s * 1000.0; };
  if (!hasTool) {
    char aim[40] = "";
    if (c.absoluteAim > 0) {
      std::snprintf(aim, sizeof aim, "<= %.0f ms %s", ms(c.absoluteAim),
                    o.ours.median <= c.absoluteAim ? "met" : "MISSED");
    }
    std::printf("| %s | %s | %.2f (%.2f) | - | - | %s |\n", c.task.c_str(), c.size.c_str(),
                ms(o.ours.median), ms(o.ours.minimum), aim);
    std::fflush(stdout);
    return o;
  }
  o.tool = statsOf(work);
  o.startup = statsOf(startup);
  // The ratio of each run of the program's path to the run of the tool
  // next to it, so that a load on the machine that comes and goes weighs on
  // both sides of a ratio alike; the median of those.
  std::vector<double> ratios;
  for (size_t i = 0; i < ours.size(); ++i) ratios.push_back(ours[i] / std::max(work[i], 1e-6));
  std::sort(startup.begin(), startup.end());
  const double spread = startup[startup.size() * 3 / 4] - startup[startup.size() / 4];
  o.withinNoise = o.tool.median * k <= spread;
  o.ratio = statsOf(ratios).median;
  const char* verdict = "";
  if (o.withinNoise) {
    verdict = "(reference within its start-up noise)";
  } else if (c.aim > 0) {
    verdict = o.ratio <= c.aim ? "met" : "MISSED";
  }
  char aim[32] = "";
  if (c.aim > 0) std::snprintf(aim, sizeof aim, "<= %.2gx ", c.aim);
  char times[24] = "";
  if (k > 1) std::snprintf(times, sizeof times, " (x%d a run)", k);
  std::printf("| %s | %s | %.2f (%.2f) | %s %.2f (%.2f)%s | %.2fx | %s%s |\n", c.task.c_str(),
              c.size.c_str(), ms(o.ours.median), ms(o.ours.minimum), c.reference.c_str(),
              ms(o.tool.median), ms(o.tool.minimum), times, o.ratio, aim, verdict);
  std::fflush(stdout);
  return o;
}

/// Says how a task's time grows with its size: for each step from one size
/// to the next, the factor of the time beside the factors a linear and an
/// n log n growth would give.
inline void printGrowth(const std::string& task,
                        const std::vector<std::pair<double, double>>& sizeAndTime) {
  std::printf("  growth of %s:", task.c_str());
  for (size_t i = 1; i < sizeAndTime.size(); ++i) {
    const auto [n0, t0] = sizeAndTime[i - 1];
    const auto [n1, t1] = sizeAndTime[i];
    const double nlogn = n1 * std::log2(n1) / (n0 * std::log2(n0));
    std::printf(" %.0f->%.0f files: time x%.2f (linear x%.2f, n log n x%.2f);", n0, n1, t1 / t0,
                n1 / n0, nlogn);
  }
  std::printf("\n");
  std::fflush(stdout);
}

/// The kind of file system that holds `path`, as a word.
inline std::string fileSystemOf(const std::filesystem::path& path) {
  struct statfs fs {};
  if (statfs(path.c_str(), &fs) != 0) return "?";
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x01021994UL:
      return "tmpfs";
    case 0xEF53UL:
      return "ext4";
    case 0x58465342UL:
      return "xfs";
    case 0x9123683EUL:
      return "btrfs";
    default:
      return "other";
  }
}

/// The table's heading.
inline void printTableHead(int runs, const std::filesystem::path& where) {
  std::printf(
      "\nMedians (minima) of %d runs in ms, the program's path and the reference taken in turn,\n"
      "and the median of the ratios of the runs taken side by side, in %s.\n"
      "Each run of the program's path is its first in a process of its own; the reference's\n"
      "start-up (the same tool on an empty input, timed just before and after each run) is\n"
      "taken off its times, and a reference whose work is short beside its start-up does it\n"
      "k times a run (x k), its time divided by k. An aim is judged only at the sizes it is\n"
      "set for; at 1,000 files the fixed costs of a command weigh most.\n\n",
      runs, (where.string() + " (" + fileSystemOf(where) + ")").c_str());
  std::printf("| task | size | ms | reference ms | ratio | aim |\n|---|---|---|---|---|---|\n");
}

/// Runs from the command line: `--runs N` (default and least 7).
inline int runsFrom(int argc, char** argv, int fallback = 7) {
  int runs = fallback;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
  }
  return std::max(runs, 7);
}

/// True when `flag` is among the arguments.
inline bool hasFlag(int argc, char** argv, const char* flag) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], flag) == 0) return true;
  }
  return false;
}

/// The value after `option`, or `fallback`.
inline std::string optionValue(int argc, char** argv, const char* option,
                               const std::string& fallback) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], option) == 0) return argv[i + 1];
  }
  return fallback;
}

/// Where the benchmarks put their files: `--dir DIR`, else /dev/shm (a
/// file system in memory, where W's sync to the medium costs nothing, as
/// nothing of cp's does), else $TMPDIR or /tmp.
inline std::filesystem::path workBase(int argc, char** argv) {
  std::string given = optionValue(argc, argv, "--dir", "");
  if (!given.empty()) return given;
  std::error_code e;
  if (std::filesystem::is_directory("/dev/shm", e) && access("/dev/shm", W_OK) == 0)
    return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

/// The `i`th extra name of `file` in the directory `dir` (a hard link made
/// afresh), so that a tool can be given the same file under many names.
inline std::string linkName(const std::string& file, const std::string& dir, int i) {
  std::string name = dir + "/" + file + "." + std::to_string(i);
  std::error_code e;
  std::filesystem::remove(name, e);
  std::filesystem::create_hard_link(file, name, e);
  return name;
}

/// The sizes from `--sizes A,B,C`, else `fallback`.
inline std::vector<uint32_t> sizesFrom(int argc, char** argv, std::vector<uint32_t> fallback) {
  std::string given = optionValue(argc, argv, "--sizes", "");
  if (given.empty()) return fallback;
  std::vector<uint32_t> sizes;
  for (size_t at = 0; at < given.size();) {
    size_t comma = given.find(',', at);
    if (comma == std::string::npos) comma = given.size();
    sizes.push_back(static_cast<uint32_t>(std::stoul(given.substr(at, comma - at))));
    at = comma + 1;
  }
  return sizes;
}

/// A fresh scratch directory under `base`, removed when it goes.
class ScratchDirectory {
 public:
  ScratchDirectory(const char* stem, const std::filesystem::path& base) {
    std::string tmpl = (base / (std::string(stem) + "-XXXXXX")).string();
    if (!mkdtemp(tmpl.data())) {
      std::fprintf(stderr, "cannot make a directory in %s\n", base.c_str());
      std::exit(1);
    }
    path_ = tmpl;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// The path of a reference tool built beside the benchmarks (in the
/// directory of the running benchmark).
inline std::string toolBesideThisProgram(const std::string& tool) {
  std::error_code e;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", e);
  return e ? tool : (self.parent_path() / tool).string();
}

/// Peak resident memory of this process so far, in kilobytes.
inline long peakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace bench
