#include "dravento/command_line.h"

#include <memory>

#include "dravento/command_arguments.h"
#include "dravento/command_catalogue.h"
#include "dravento/export_command.h"
#include "dravento/find_command.h"
#include "dravento/glyph_writer.h"
#include "host/decoder_process.h"
#include "host/posix_media_host.h"
#include "host/usable_cores.h"
#include "platform/cp437.h"
#include "platform/read_only_platform.h"
#include "platform/version.h"
#include "selection/sort_list.h"
#include "selection/sorting.h"

namespace dravento {

namespace {

constexpr int kFound = 0;
constexpr int kNoneFound = 1;
constexpr int kTrouble = 2;

constexpr const char* kUsage =
    "Usage: dravento\n"
    "       dravento --find SPEC [CATALOGUE] [--sort KEYS]\n"
    "       dravento --export csv|csv-raw|jsonl [CATALOGUE] [--volumes]\n"
    "       dravento --add SOURCE... [--catalogue FILE] [--jobs N] [--names label|file]\n"
    "       dravento --help | --version\n";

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
    "  --help           show this text\n"
    "  --version        show the version\n"
    "CATALOGUE is a catalogue file; without one, the file G offers: $DRVODIR\n"
    "completed from DRAVENTO.DIR. The settings come from the configuration file\n"
    "($DRVOCNF, else DRAVENTO.CNF), or are the defaults when there is none.\n"
    "Text comes out as UTF-8, control characters as their PC glyphs.\n";

/// Writes UTF-8 text to a stream; false when the write failed.
bool say(platform::Output& out, const std::string& text) { return out.puts(text) >= 0; }

/// A typed argument in code page 437, or none when it holds a character
/// that code page 437 lacks.
std::optional<std::string> pcText(const std::string& utf8) { return platform::utf8ToCp437(utf8); }

/// A program's messages (code page 437 lines) on the error stream.
int fail(platform::Platform& os, const std::string& lines) {
  std::string text;
  size_t start = 0;
  while (start < lines.size()) {
    size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    appendGlyphs(text, std::string_view(lines).substr(start, end - start));
    text += '\n';
    start = end + 1;
  }
  say(os.errors(), text);
  return kTrouble;
}

int refuse(platform::Platform& os, const std::string& problem) {
  say(os.errors(), "dravento: " + problem + "\n" + kUsage);
  return kTrouble;
}

/// The output is complete: status `status`, or 2 after a failed write.
int finish(platform::Platform& os, GlyphWriter& out, int status) {
  if (out.flush()) return status;
  say(os.errors(), "Output error (full disk?)\n");
  return kTrouble;
}

/// A command's view of the machine and the program that runs on it.
struct CommandSession {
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
  if (ending == CatalogueAtEnd::ProcessEnds && !g_keptToTheEnd) g_keptToTheEnd = session.release();
}

/// Loads the catalogue for a command; false (after the message) when it
/// could not be loaded.
bool load(platform::Platform& os, CommandSession& s, const CommandRequest& r, int& status) {
  std::optional<std::string> name;
  if (r.catalogue) {
    name = pcText(*r.catalogue);
    if (!name) {
      status = refuse(os, "the catalogue name has a character outside code page 437");
      return false;
    }
  }
  std::string message;
  if (loadCommandCatalogue(s.program, s.view, name, message)) return true;
  status = fail(os, message);
  return false;
}

int runFind(platform::Platform& os, const CommandRequest& r, CatalogueAtEnd ending) {
  std::optional<std::string> spec = pcText(r.spec);
  if (!spec) return refuse(os, "the file spec has a character outside code page 437");
  auto session = std::make_unique<CommandSession>(os);
  program::Program& p = session->program;
  std::optional<selection::SortListReading> sort;
  if (r.sortKeys) {
    sort = selection::readSortList(*r.sortKeys, p.sort);
    if (sort->result == selection::SortListReading::Result::NoNumber) {
      return refuse(os, "--sort needs a list of sort keys such as 1,2");
    }
    if (sort->result == selection::SortListReading::Result::IllegalKey) {
      return fail(os, "Illegal sort option " + std::to_string(sort->illegalKey));
    }
  }
  int status = kTrouble;
  if (!load(os, *session, r, status)) return status;
  if (sort) {
    p.sort = sort->keys;
    if (p.sort.keys[0] != program::kUnsorted) selection::sortFiles(p);
  }
  selectBySpec(p, *spec);
  GlyphWriter out(os.screen());
  unsigned listed = listSelected(p, out);
  status = finish(os, out, listed > 0 ? kFound : kNoneFound);
  release(std::move(session), ending);
  return status;
}

int runExport(platform::Platform& os, const CommandRequest& r, CatalogueAtEnd ending) {
  auto session = std::make_unique<CommandSession>(os);
  int status = kTrouble;
  if (!load(os, *session, r, status)) return status;
  GlyphWriter out(os.screen());
  const ExportFormat format = r.format == "csv"       ? ExportFormat::Csv
                              : r.format == "csv-raw" ? ExportFormat::CsvRaw
                                                      : ExportFormat::JsonLines;
  exportCatalogue(session->program, format, r.volumes, out);
  status = finish(os, out, kFound);
  release(std::move(session), ending);
  return status;
}

}  // namespace

std::vector<std::string> argumentsOf(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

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
    case CommandRequest::Kind::Add:
      if (makeHost) return runAdd(os, r, makeHost, host::usableCores());
      return runAdd(
          os, r,
          [](const std::atomic<bool>* cancel) {
            return host::makePosixMediaHost(
                std::make_shared<host::DecoderProcess>(host::DecoderLimits{}, cancel));
          },
          host::usableCores());
    case CommandRequest::Kind::Interactive:
      return refuse(os, "no command given");
    case CommandRequest::Kind::Refused:
      break;
  }
  return refuse(os, r.problem);
}

}  // namespace dravento
