/*
 * Turns the argument list into one CommandRequest without touching a file, so names are checked
 * for form here and not for existence. The first argument picks the form: --add goes to a loop of
 * its own, --duplicates and --match finish inside their branches, and --find and --export share
 * the loop at the end. The first problem met ends the reading, and the request returned then
 * carries only the Refused kind and its message.
 */
#include "dravento/command_arguments.h"

namespace dravento {

namespace {

CommandRequest refused(std::string problem) {
  CommandRequest r;
  r.kind = CommandRequest::Kind::Refused;
  r.problem = std::move(problem);
  return r;
}

// A lone "-" is too short to be an option and passes as an ordinary name; the length test also
// keeps an empty argument from being indexed.
bool isOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

/// The most disks read at once.
constexpr unsigned kMostJobs = 256;

CommandRequest readAdd(const std::vector<std::string>& args) {
  CommandRequest r;
  r.kind = CommandRequest::Kind::Add;
  // The label choice leaves fileNames false, as it was at the start, so a repeated --names can
  // only be noticed through a flag of its own.
  bool namesGiven = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool last = i + 1 == args.size();
    if (arg == "--catalogue") {
      if (r.catalogue) return refused("--catalogue is given twice");
      if (last || args[i + 1].empty()) return refused("--catalogue needs a file name");
      r.catalogue = args[++i];
    } else if (arg == "--jobs") {
      if (r.jobs) return refused("--jobs is given twice");
      if (last) return refused("--jobs needs a number of disks to read at once");
      const std::string& n = args[++i];
      unsigned value = 0;
      for (char c : n) {
        // Testing the value before each further digit keeps it from overflowing: it never exceeds
        // 256 * 10 + 9. "3000" stops at its last digit with 300 already over the limit, and "12x"
        // stops at the x; both fall back to 0, which the range check below refuses.
        if (c < '0' || c > '9' || value > kMostJobs) {
          value = 0;
          break;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
      }
      if (n.empty() || value < 1 || value > kMostJobs) {
        return refused("--jobs needs a number from 1 to " + std::to_string(kMostJobs) + ": " + n);
      }
      r.jobs = value;
    } else if (arg == "--names") {
      if (namesGiven) return refused("--names is given twice");
      if (last) return refused("--names needs label or file");
      const std::string& how = args[++i];
      if (how != "label" && how != "file") return refused("--names takes label or file: " + how);
      r.fileNames = how == "file";
      namesGiven = true;
    } else if (arg == "--checksums") {
      if (r.checksums) return refused("--checksums is given twice");
      r.checksums = true;
    } else if (arg == "--") {
      // Everything after "--" is a source as it stands, even when it starts with a dash, and the
      // outer loop ends with it.
      for (++i; i < args.size(); ++i) r.sources.push_back(args[i]);
    } else if (isOption(arg)) {
      return refused("unknown argument: " + arg);
    } else if (arg.empty()) {
      return refused("an empty name is no source");
    } else {
      r.sources.push_back(arg);
    }
  }
  if (r.sources.empty()) return refused("--add needs a disk image, a folder or a directory");
  return r;
}

}  // namespace

CommandRequest readArguments(const std::vector<std::string>& args) {
  CommandRequest r;
  if (args.empty()) return r;
  const std::string& first = args[0];
  // --help and --version count only when they stand alone; with anything after them they end up
  // refused as unknown arguments.
  if (args.size() == 1 && first == "--help") {
    r.kind = CommandRequest::Kind::Help;
    return r;
  }
  if (args.size() == 1 && first == "--version") {
    r.kind = CommandRequest::Kind::Version;
    return r;
  }
  if (first == "--add") return readAdd(args);
  if (first == "--find") {
    if (args.size() < 2 || args[1].empty()) return refused("--find needs a file spec");
    r.kind = CommandRequest::Kind::Find;
    // The spec is taken whatever it looks like, so a leading dash does not make it an option.
    r.spec = args[1];
  } else if (first == "--export") {
    if (args.size() < 2) return refused("--export needs a format: csv, csv-raw or jsonl");
    if (args[1] != "csv" && args[1] != "csv-raw" && args[1] != "jsonl") {
      return refused("unknown export format: " + args[1]);
    }
    r.kind = CommandRequest::Kind::Export;
    r.format = args[1];
  } else if (first == "--duplicates") {
    r.kind = CommandRequest::Kind::Duplicates;
    if (args.size() > 2) return refused("only one catalogue file may be named");
    if (args.size() == 2) {
      if (isOption(args[1])) return refused("unknown argument: " + args[1]);
      r.catalogue = args[1];
    }
    return r;
  } else if (first == "--match") {
    r.kind = CommandRequest::Kind::Match;
    for (size_t i = 1; i < args.size(); ++i) {
      if (isOption(args[i])) return refused("unknown argument: " + args[i]);
      r.names.push_back(args[i]);
    }
    if (r.names.empty()) return refused("--match needs one or more DAT files");
    return r;
  } else {
    return refused("unknown argument: " + first);
  }
  // Only --find and --export get this far, so not being --find means --export below. An option of
  // the other form, such as --volumes after --find, falls through to the unknown argument refusal.
  const bool find = r.kind == CommandRequest::Kind::Find;
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (find && arg == "--sort") {
      if (r.sortKeys) return refused("--sort is given twice");
      if (i + 1 == args.size()) return refused("--sort needs a list of sort keys");
      r.sortKeys = args[++i];
    } else if (!find && arg == "--volumes") {
      r.volumes = true;
    } else if (isOption(arg)) {
      return refused("unknown argument: " + arg);
    } else if (r.catalogue) {
      return refused("only one catalogue file may be named");
    } else {
      r.catalogue = arg;
    }
  }
  return r;
}

}  // namespace dravento
