#pragma once
// The arguments DRAVENTO takes besides its keys and prompts.

#include <optional>
#include <string>
#include <vector>

namespace dravento {

/// What the command line asks for.
struct CommandRequest {
  enum class Kind { Interactive, Help, Version, Find, Export, Duplicates, Match, Add, Refused };
  Kind kind = Kind::Interactive;
  /// --find: the file spec, as typed (UTF-8).
  std::string spec;
  /// --export: "csv", "csv-raw" or "jsonl".
  std::string format;
  /// The catalogue file named on the line, if any.
  std::optional<std::string> catalogue;
  /// --find --sort: the list of sort keys as typed.
  std::optional<std::string> sortKeys;
  /// --export --volumes: the disks instead of the files.
  bool volumes = false;
  /// --match: the names after it, DAT files and maybe the catalogue last
  /// (the command tells them apart).
  std::vector<std::string> names;
  /// --add: the sources, as typed (host paths).
  std::vector<std::string> sources;
  /// --add --jobs: how many disks are read at once; none for the default.
  std::optional<unsigned> jobs;
  /// --add --names file: every disk named by its file, not its label.
  bool fileNames = false;
  /// --add --checksums: the files' contents read for their checksums, kept
  /// in the companion index (which is made when there is none).
  bool checksums = false;
  /// Refused: what was wrong.
  std::string problem;
};

/// Reads the arguments after the program name: none (the interactive
/// program), "--help", "--version", "--find SPEC [CATALOGUE] [--sort KEYS]"
/// "--export csv|csv-raw|jsonl [CATALOGUE] [--volumes]", "--duplicates
/// [CATALOGUE]" or "--match DAT... [CATALOGUE]"; the options after the
/// first two words may come in any order. "--add SOURCE... [--catalogue
/// FILE] [--jobs N] [--names label|file] [--checksums]" takes its sources
/// and options in any order. Anything else is refused.
CommandRequest readArguments(const std::vector<std::string>& args);

}  // namespace dravento
