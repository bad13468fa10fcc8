/*
 * Carries out one shell command and turns its outcome into an exit status. runCommandLine has the
 * arguments read into a request and hands that to a run function by its kind. Find, export,
 * duplicates and match share a path: a CommandSession is set up, load fills its catalogue, a
 * report goes through a GlyphWriter to the screen, finish makes the status from the flushed
 * output, and release keeps or frees the session. Problems found before the report starts go to
 * the error stream and leave the screen empty. release comes last because it takes the session
 * away from its caller.
 */
#include "dravento/command_line.h"

#include <memory>

#include "catalogue/companion_beside.h"
#include "catalogue/resolve_file_name.h"
#include "dat/dat_reader.h"
#include "dravento/command_arguments.h"
#include "dravento/command_catalogue.h"
#include "dravento/duplicates_report.h"
#include "dravento/export_command.h"
#include "dravento/find_command.h"
#include "dravento/glyph_writer.h"
#include "dravento/match_report.h"
#include "host/decoder_process.h"
#include "host/posix_media_host.h"
#include "host/usable_cores.h"
#include "platform/cp437.h"
#include "platform/dos_names.h"
#include "platform/read_only_platform.h"
#include "platform/version.h"
#include "selection/sort_list.h"
#include "selection/sorting.h"

namespace dravento {

namespace {

// These are the exit statuses scripts see, so their numbers are fixed. kFound also stands for
// plain success, as after an export, help or version.
constexpr int kFound = 0;
constexpr int kNoneFound = 1;
constexpr int kTrouble = 2;

// Goes to the error stream behind a refusal's reason, and to the screen as the head of the help
// text, so it has to read well in both places.
constexpr const char* kUsage =
    "Usage: dravento\n"
    "       dravento --find SPEC [CATALOGUE] [--sort KEYS]\n"
    "       dravento --export csv|csv-raw|jsonl [CATALOGUE] [--volumes]\n"
    "       dravento --duplicates [CATALOGUE]\n"
    "       dravento --match DAT... [CATALOGUE]\n"
    "       dravento --add SOURCE... [--catalogue FILE] [--jobs N] [--names label|file]\n"
    "                      [--checksums]\n"
    "       dravento --help | --version\n";

// Printed directly after kUsage, which is why it does not repeat the forms of the command.
constexpr const char* kHelp =
    "Catalogues the contents of floppy disks, disk images and directories.\n"
    "Without arguments the program is driven by keys and prompts; see dravento(1).\n"
    "The forms with arguments never ask anything; only --add writes a file:\n"
    "  --find SPEC      list each file whose name matches SPEC (* and ?, any case,\n"
    "                   as in selection option 1), one line each, as the screen\n"
    "                   listing shows it; status 0 when a file matched, 1 when none\n"
    "                   did, 2 on an error\n"
    "  --sort KEYS      with --find: sort first by the S command's keys, such as\n"
    "                   3,1,2 (disk, name, extension) or -5 (largest first)\n"
    "  --export FORMAT  every file of the catalogue as csv (with a header row; a\n"
    "                   cell that would start a spreadsheet formula, with = + - @,\n"
    "                   a tab or a carriage return, gets a leading '), csv-raw\n"
    "                   (the same with every text exactly as it is) or jsonl (one\n"
    "                   JSON object a line, texts exact)\n"
    "  --volumes        with --export: the disks instead of the files\n"
    "  --duplicates     groups of files stored more than once, the largest waste\n"
    "                   first (same SHA-1 where contents were read for checksums,\n"
    "                   else same name, size and date), then groups of images of\n"
    "                   one disk; status 0 when there are any, 1 when not\n"
    "  --match DAT...   each disk held against Logiqx XML DAT files: a known dump\n"
    "                   (its image), a known disk in another container (its\n"
    "                   sectors), unknown, or not checked; status 0 when a disk is\n"
    "                   known, 1 when none is (the last name is the catalogue when\n"
    "                   it ends in .DIR or is a catalogue file)\n"
    "  --add SOURCE...  read each disk of each SOURCE as the A command does and add\n"
    "                   it, in the order given, then write the catalogue as W does;\n"
    "                   a SOURCE is what a DRVO_x variable may name: an image of\n"
    "                   any kind, a packed file, a folder of images (each image),\n"
    "                   a directory (one disk). A disk of a name the catalogue has\n"
    "                   replaces it, comments kept. Status 0 when every disk was\n"
    "                   added, 1 when some could not be read, 2 on an error (the\n"
    "                   file is then not written), 130 after Ctrl-C (neither)\n"
    "  --catalogue FILE with --add: the catalogue to add to (a new one when FILE\n"
    "                   is not there)\n"
    "  --jobs N         with --add: read N disks at once (default: every core)\n"
    "  --names file     with --add: name every disk by its file's name, as typed at\n"
    "                   E (the default, label, names a disk by its label, and one\n"
    "                   without a label by its file's name)\n"
    "  --checksums      with --add: read every file's bytes for its CRC-32 and\n"
    "                   SHA-1, and the image's, into the companion index beside\n"
    "                   the catalogue (made when there is none)\n"
    "  --help           show this text\n"
    "  --version        show the version\n"
    "CATALOGUE is a catalogue file; without one, the file G offers: $DRVODIR\n"
    "completed from DRAVENTO.DIR. The settings come from the configuration file\n"
    "($DRVOCNF, else DRAVENTO.CNF), or are the defaults when there is none.\n"
    "Text comes out as UTF-8, control characters as their PC glyphs. With a\n"
    "companion index beside the catalogue (CATALOGUE.DIX), long names are matched\n"
    "and shown, and --export gains its columns.\n";

/// Writes UTF-8 text to a stream; false when the write failed.
bool say(platform::Output& out, const std::string& text) { return out.puts(text) >= 0; }

/// A typed argument in code page 437, or none when it holds a character
/// that code page 437 lacks.
std::optional<std::string> pcText(const std::string& utf8) { return platform::utf8ToCp437(utf8); }

/// A program's messages (code page 437 lines) on the error stream.
int fail(platform::Platform& os, const std::string& lines) {
  // The result of this write is ignored: the status is already 2, and there is no further stream
  // on which to report a failure.
  say(os.errors(), glyphLines(lines));
  return kTrouble;
}

// For arguments that cannot be carried out: the usage text follows the reason. Unlike fail, it
// writes `problem` without converting it from code page 437, so callers pass UTF-8 text without a
// line feed at its end.
int refuse(platform::Platform& os, const std::string& problem) {
  say(os.errors(), "dravento: " + problem + "\n" + kUsage);
  return kTrouble;
}

/// The output is complete: status `status`, or 2 after a failed write.
int finish(platform::Platform& os, GlyphWriter& out, int status) {
  // The flush comes before the status is believed: a listing with matches that did not reach the
  // screen's stream ends with 2, not 0.
  if (out.flush()) return status;
  say(os.errors(), "Output error (full disk?)\n");
  return kTrouble;
}

/// A command's view of the machine and the program that runs on it.
struct CommandSession {
  // The program is built on the view, so `view` must stay declared before `program`: members are
  // constructed in that order and destroyed in the reverse one, and the program thus has its view
  // for its whole life.
  explicit CommandSession(platform::Platform& os) : view(os), program(view) {}
  platform::ReadOnlyPlatform view;
  program::Program program;
};

/// The session of the command a process ends with: never freed, so that the
/// end of the process takes its memory back at once (freeing a large
/// catalogue record by record takes a tenth of a search). Kept here, it is
/// not lost memory to a leak checker.
CommandSession* g_keptToTheEnd = nullptr;

/// Lets a finished session go as `ending` says.
void release(std::unique_ptr<CommandSession> session, CatalogueAtEnd ending) {
  // Only the first session can be kept, as there is one pointer. With FreeCatalogue, or when a
  // session is kept already, the parameter still owns the session and frees it on return.
  if (ending == CatalogueAtEnd::ProcessEnds && !g_keptToTheEnd) g_keptToTheEnd = session.release();
}

/// Loads the catalogue for a command; false (after the message) when it
/// could not be loaded.
bool load(platform::Platform& os, CommandSession& s, const CommandRequest& r, int& status) {
  // Left without a value when the request names no catalogue, which tells loadCommandCatalogue to
  // take the name G offers. An unconvertible name must not end up the same way, or a different
  // catalogue would be read, so it is refused below.
  std::optional<std::string> name;
  if (r.catalogue) {
    name = pcText(*r.catalogue);
    if (!name) {
      status = refuse(os, "the catalogue name has a character outside code page 437");
      return false;
    }
  }
  std::string message;
  // A message can come with a successful load too. It is then a notice: it goes to the error
  // stream, but the 2 that fail returns is dropped and `status` is left as it was.
  if (loadCommandCatalogue(s.program, s.view, name, message)) {
    // What the load said of a companion index it set aside.
    if (!message.empty()) fail(os, message);
    return true;
  }
  status = fail(os, message);
  return false;
}

/// Whether a companion index lies beside the catalogue the command reads.
bool hasCompanion(platform::Platform& os, const CommandRequest& r) {
  // Finds this out from names alone, before a catalogue is loaded. A name that cannot be
  // converted, or that gives no companion name, counts as having no companion.
  std::optional<std::string> name =
      r.catalogue ? pcText(*r.catalogue) : catalogue::offeredCatalogueName(std::nullopt, os);
  std::optional<std::string> dix = name ? catalogue::companionNameOf(*name) : std::nullopt;
  return dix && os.fileExists(*dix);
}

int runFind(platform::Platform& os, const CommandRequest& r, CatalogueAtEnd ending) {
  // A spec beyond code page 437 can only match long names.
  std::optional<std::string> spec = pcText(r.spec);
  // Early returns below free the session through this pointer, whatever `ending` says; only a run
  // that gets as far as its report passes it to release.
  auto session = std::make_unique<CommandSession>(os);
  program::Program& p = session->program;
  std::optional<selection::SortListReading> sort;
  if (r.sortKeys) {
    // The keys are read before the load, so a bad list ends the command without reading the
    // catalogue. They wait in `sort` until the load is done. A list without a number brings the
    // usage text; an illegal key is answered with its number alone.
    sort = selection::readSortList(*r.sortKeys, p.sort);
    if (sort->result == selection::SortListReading::Result::NoNumber) {
      return refuse(os, "--sort needs a list of sort keys such as 1,2");
    }
    if (sort->result == selection::SortListReading::Result::IllegalKey) {
      return fail(os, "Illegal sort option " + std::to_string(sort->illegalKey));
    }
  }
  int status = kTrouble;
  // An early way out that spares the load: without a companion there are no long names, and the
  // spec fits no other name. For example, a spec with a euro sign and no companion file ends here
  // with status 2.
  if (!spec && !hasCompanion(os, r)) {
    return refuse(os, "the file spec has a character outside code page 437");
  }
  if (!load(os, *session, r, status)) return status;
  // Asked again because a companion file that exists may still have been set aside by the load.
  // The notes then are not kept, and there is nothing the spec could match.
  if (!spec && !p.cat.notes.kept) {
    return refuse(os, "the file spec has a character outside code page 437");
  }
  if (sort) {
    // Set after the load, so that the typed keys take the place of whatever sort keys the program
    // holds by then. A first key of kUnsorted skips the sort, and the files stay in the order the
    // load gave them.
    p.sort = sort->keys;
    if (p.sort.keys[0] != program::kUnsorted) selection::sortFiles(p);
  }
  // Skipped for a spec beyond code page 437. listSelected below gets the spec as typed in UTF-8,
  // and a flag telling whether this selection was made.
  if (spec) selectBySpec(p, *spec);
  GlyphWriter out(os.screen());
  unsigned listed = listSelected(p, out, r.spec, spec.has_value());
  status = finish(os, out, listed > 0 ? kFound : kNoneFound);
  release(std::move(session), ending);
  return status;
}

int runExport(platform::Platform& os, const CommandRequest& r, CatalogueAtEnd ending) {
  auto session = std::make_unique<CommandSession>(os);
  int status = kTrouble;
  if (!load(os, *session, r, status)) return status;
  GlyphWriter out(os.screen());
  // Whatever is not one of the two csv names becomes JSON Lines, so this relies on readArguments
  // to have refused unknown formats such as xml.
  const ExportFormat format = r.format == "csv"       ? ExportFormat::Csv
                              : r.format == "csv-raw" ? ExportFormat::CsvRaw
                                                      : ExportFormat::JsonLines;
  exportCatalogue(session->program, format, r.volumes, out);
  // An export has no "none found" outcome: a catalogue without files still ends with 0 once the
  // output is written.
  status = finish(os, out, kFound);
  release(std::move(session), ending);
  return status;
}

int runDuplicates(platform::Platform& os, const CommandRequest& r, CatalogueAtEnd ending) {
  auto session = std::make_unique<CommandSession>(os);
  int status = kTrouble;
  if (!load(os, *session, r, status)) return status;
  GlyphWriter out(os.screen());
  const unsigned groups = reportDuplicates(session->program, out);
  status = finish(os, out, groups > 0 ? kFound : kNoneFound);
  release(std::move(session), ending);
  return status;
}

/// Up to `limit` + 1 bytes of a file (more than `limit` is too many).
std::string readUpTo(platform::File& in, size_t limit) {
  // The size is tested between reads of up to 65536 bytes, so the result can pass `limit` by as
  // much as one buffer. With a limit of 100000, a long file gives 65536, then 131072 bytes, and
  // the loop stops. A size above `limit` is what marks the file as too large.
  std::string bytes;
  char buffer[65536];
  while (bytes.size() <= limit) {
    const size_t got = in.read(buffer, sizeof buffer);
    if (got == 0) break;
    bytes.append(buffer, got);
  }
  return bytes;
}

/// True when the file `name` is a catalogue: its name ends in .DIR or its
/// bytes begin with a catalogue's first line.
bool namesCatalogue(platform::Platform& os, const std::string& name) {
  // The length test keeps the subtraction from wrapping on short names. A name with this ending is
  // not opened, so a catalogue that does not exist is still taken for one, and the load then
  // reports it as not found.
  if (name.size() >= 4 && platform::sameDosName(name.substr(name.size() - 4), ".DIR")) {
    return true;
  }
  // Nine bytes are the eight letters and the line feed. A file that cannot be opened or is shorter
  // than that is not a catalogue, and is left to be treated as a DAT file.
  std::unique_ptr<platform::File> in = os.open(name, platform::OpenMode::Read);
  char head[9] = {};
  return in && in->read(head, sizeof head) == sizeof head &&
         std::string_view(head, sizeof head) == "DRAVENTO\n";
}

int runMatch(platform::Platform& os, CommandRequest r, CatalogueAtEnd ending) {
  // `r` comes by value because the catalogue name may be moved into it from the list. With A.DAT
  // B.DAT CATS.DIR, two DAT files remain and CATS.DIR becomes the catalogue. A single name stays a
  // DAT file whatever its ending, since a match needs at least one.
  std::vector<std::string> datNames = r.names;
  if (datNames.size() >= 2) {
    if (std::optional<std::string> last = pcText(datNames.back());
        last && namesCatalogue(os, *last)) {
      r.catalogue = datNames.back();
      datNames.pop_back();
    }
  }
  std::vector<dat::DatFile> dats;
  const dat::DatLimits limits;
  // The DAT files are read before the catalogue, so one that is missing or refused ends the
  // command without the cost of a load.
  for (const std::string& name : datNames) {
    std::optional<std::string> pcName = pcText(name);
    if (!pcName) return refuse(os, "a DAT file name has a character outside code page 437");
    std::unique_ptr<platform::File> in = os.open(*pcName, platform::OpenMode::Read);
    if (!in) return fail(os, "DAT file " + *pcName + " not found");
    // A file beyond the limit is not reported here: its bytes, cut off past maxBytes, go to
    // readDat together with the same limits.
    const std::string bytes = readUpTo(*in, limits.maxBytes);
    in->close();
    dat::DatFile file;
    const auto* start = reinterpret_cast<const uint8_t*>(bytes.data());
    if (platform::Status s = dat::readDat(std::span(start, bytes.size()), file, limits); !s.ok()) {
      return fail(os, "DAT file " + *pcName + " refused: " + platform::safeHostPath(s.message()));
    }
    dats.push_back(std::move(file));
  }
  const dat::RomIndex index(std::move(dats));
  auto session = std::make_unique<CommandSession>(os);
  int status = kTrouble;
  if (!load(os, *session, r, status)) return status;
  GlyphWriter out(os.screen());
  const MatchCount count = reportMatches(session->program, index, out);
  status = finish(os, out, count.known > 0 ? kFound : kNoneFound);
  release(std::move(session), ending);
  return status;
}

}  // namespace

// Starts at 1 to leave out the program name; an `argc` of 0 or 1 gives an empty list.
std::vector<std::string> argumentsOf(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

// The switch has no default, and each case but Refused returns. Refused breaks out to the last
// line, which prints the reason readArguments left in the request.
int runCommandLine(platform::Platform& os, const std::vector<std::string>& args,
                   CatalogueAtEnd ending, const MediaHostMaker& makeHost) {
  CommandRequest r = readArguments(args);
  switch (r.kind) {
    case CommandRequest::Kind::Help:
      return say(os.screen(), std::string(kUsage) + kHelp) ? kFound : kTrouble;
    case CommandRequest::Kind::Version:
      return say(os.screen(), std::string("dravento ") + DRAVENTO_VERSION + "\n") ? kFound
                                                                                  : kTrouble;
    case CommandRequest::Kind::Find:
      return runFind(os, r, ending);
    case CommandRequest::Kind::Export:
      return runExport(os, r, ending);
    case CommandRequest::Kind::Duplicates:
      return runDuplicates(os, r, ending);
    case CommandRequest::Kind::Match:
      return runMatch(os, r, ending);
    case CommandRequest::Kind::Add:
      // An empty `makeHost` selects the host's own decoder: each call of the lambda makes a new
      // DecoderProcess and hands it the `cancel` flag it was given. `ending` is not passed on, as
      // it concerns the sessions made in this file.
      if (makeHost) return runAdd(os, r, makeHost, host::usableCores());
      return runAdd(
          os, r,
          [](const std::atomic<bool>* cancel) {
            return host::makePosixMediaHost(
                std::make_shared<host::DecoderProcess>(host::DecoderLimits{}, cancel));
          },
          host::usableCores());
    case CommandRequest::Kind::Interactive:
      // The interactive program is not started from here; a request without a command is refused
      // like a wrong argument.
      return refuse(os, "no command given");
    case CommandRequest::Kind::Refused:
      break;
  }
  return refuse(os, r.problem);
}

}  // namespace dravento
