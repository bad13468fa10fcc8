#include "dravento/command_catalogue.h"

#include "catalogue/resolve_file_name.h"
#include "setup/catalogue_file_dialogue.h"
#include "setup/categories.h"
#include "setup/config_file.h"
#include "setup/configure.h"
#include "setup/size_limits.h"

namespace dravento {

std::string messageLines(const std::string& screenText) {
  std::string out;
  size_t start = 0;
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

bool loadCommandCatalogue(program::Program& p, platform::ReadOnlyPlatform& view,
                          const std::optional<std::string>& name, std::string& message) {
  setup::setUpCategories(p);
  setup::setStartupSettings(p);
  if (view.fileExists(p.cfg.configFileName)) {
    view.takeScreen();
    if (setup::readConfiguration(p, p.cfg.configFileName) != 1) {
      message = messageLines(view.takeScreen());
      return false;
    }
  }
  setup::applyLimits(p, setup::SizeLimits{});

  std::string fileName =
      name.value_or(catalogue::offeredCatalogueName(std::nullopt, view).value_or(""));
  view.takeScreen();
  const catalogue::CatalogueLimits limits{p.cfg.maxFiles, p.cfg.maxDisks, p.cfg.maxSubdirs};
  std::optional<catalogue::LoadOutcome> outcome =
      setup::loadCatalogueFile(p.cat, p.con, fileName, limits);
  std::string said = view.takeScreen();
  if (outcome == catalogue::LoadOutcome::Loaded) return true;
  message = messageLines(said);
  return false;
}

}  // namespace dravento
