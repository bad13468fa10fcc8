#include "dravento/command_arguments.h"

namespace dravento {

namespace {

CommandRequest refused(std::string problem) {
  CommandRequest r;
  r.kind = CommandRequest::Kind::Refused;
  r.problem = std::move(problem);
  return r;
}

bool isOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

}  // namespace

CommandRequest readArguments(const std::vector<std::string>& args) {
  CommandRequest r;
  if (args.empty()) return r;
  const std::string& first = args[0];
  if (args.size() == 1 && first == "--help") {
    r.kind = CommandRequest::Kind::Help;
    return r;
  }
  if (args.size() == 1 && first == "--version") {
    r.kind = CommandRequest::Kind::Version;
    return r;
  }
  if (first == "--find") {
    if (args.size() < 2 || args[1].empty()) return refused("--find needs a file spec");
    r.kind = CommandRequest::Kind::Find;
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
