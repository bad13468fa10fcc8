#include "dravento/command_catalogue.h"

#include <string_view>

#include "catalogue/catalogue_codec.h"
#include "catalogue/resolve_file_name.h"
#include "catalogue/table_limits.h"
#include "platform/byte_cursor.h"
#include "setup/catalogue_file_dialogue.h"
#include "setup/categories.h"
#include "setup/config_file.h"
#include "setup/configure.h"
#include "setup/size_limits.h"

namespace dravento {

std::string messageLines(const std::string& screenText) {
  std::string out;
  size_t start = 0;
  // The <= gives a trailing line feed one more pass, which adds nothing because empty lines are
  // dropped.
  while (start <= screenText.size()) {
    size_t end = screenText.find('\n', start);
    if (end == std::string::npos) end = screenText.size();
    std::string line;
    for (size_t i = start; i < end; ++i) {
      if (screenText[i] != '\a') line += screenText[i];
    }
    if (!line.empty() && line != "Loading...") out += line + "\n";
    start = end + 1;
  }
  return out;
}

namespace {

/// The counts the catalogue file `name` declares; none when it cannot be
/// opened or does not start as a catalogue (the load then says why).
std::optional<catalogue::CatalogueCounts> declaredCounts(platform::Platform& os,
                                                         const std::string& name) {
  std::unique_ptr<platform::File> in = os.open(name, platform::OpenMode::Read);
  if (!in) return std::nullopt;
  // The two header lines are at most 9 and 7 bytes, the counts 6 more.
  char head[32];
  const size_t got = in->read(head, sizeof head);
  in->close();
  platform::ByteCursor cursor(std::string_view(head, got));
  bool release1 = false;
  catalogue::CatalogueCounts counts;
  if (catalogue::readHeaderLines(cursor, release1) != catalogue::HeaderRead::Ok ||
      !catalogue::readCounts(cursor, counts)) {
    return std::nullopt;
  }
  return counts;
}

/// A form that only reads adds nothing to its catalogue: its tables are
/// made for the file it reads, however small the configured limits, up to
/// what the format can count.
void sizeTablesFor(program::Program& p, platform::Platform& os, const std::string& name) {
  if (std::optional<catalogue::CatalogueCounts> counts = declaredCounts(os, name)) {
    const catalogue::NeededLimits needed = catalogue::limitsFor(*counts);
    p.cfg.maxFiles = needed.files;
    p.cfg.maxDisks = needed.disks;
    p.cfg.maxSubdirs = needed.subdirs;
  }
  setup::applyLimits(p, setup::SizeLimits{});
}

}  // namespace

bool loadCommandCatalogue(program::Program& p, platform::KeptScreenPlatform& view,
                          const std::optional<std::string>& name, std::string& message,
                          CommandLoad load) {
  setup::setUpCategories(p);
  setup::setStartupSettings(p);
  if (view.fileExists(p.cfg.configFileName)) {
    view.takeScreen();
    if (setup::readConfiguration(p, p.cfg.configFileName) != 1) {
      message = messageLines(view.takeScreen());
      return false;
    }
  }
  std::string fileName =
      name.value_or(catalogue::offeredCatalogueName(std::nullopt, view).value_or(""));
  p.cat.catalogueFileName = fileName;
  if (load == CommandLoad::ToRead) {
    sizeTablesFor(p, view, fileName);
  } else {
    setup::applyLimits(p, setup::SizeLimits{});
    if (!view.fileExists(fileName)) return true;
  }
  view.takeScreen();
  const catalogue::CatalogueLimits limits{p.cfg.maxFiles, p.cfg.maxDisks, p.cfg.maxSubdirs};
  std::optional<catalogue::LoadOutcome> outcome =
      setup::loadCatalogueFile(p.cat, p.con, fileName, limits);
  std::string said = view.takeScreen();
  message = messageLines(said);
  if (outcome == catalogue::LoadOutcome::Loaded) {
    // All a load that succeeded may say is that it set a companion index aside.
    const size_t aside = message.find("Companion index ");
    message = aside == std::string::npos ? "" : message.substr(aside);
    return true;
  }
  return false;
}

}  // namespace dravento
