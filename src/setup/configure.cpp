#include "setup/configure.h"

#include "catalogue/resolve_file_name.h"
#include "config/config_defaults.h"
#include "program/program.h"
#include "setup/catalogue_commands.h"
#include "setup/colors.h"
#include "setup/config_dialogue.h"
#include "setup/config_file.h"
#include "setup/size_limits.h"

namespace setup {

namespace {

constexpr const char* kDefaultConfigName = "DRAVENTO.CNF";

/// Start-up: defaults, colours, the file name; true when the file was read.
bool startUp(program::Program& p) {
  setStartupSettings(p);
  return readConfiguration(p, p.cfg.configFileName);
}

/// The dialogue, then the limits changed from `old` and the offer to save.
void runDialogue(program::Program& p, const SizeLimits& old) {
  dialogueLoop(p);
  applyLimits(p, old);
  offerSave(p);
}

}  // namespace

void setStartupSettings(program::Program& p) {
  setStartupDefaults(p.cfg, p.os.coreLeft());
  buildColors(p);
  std::optional<std::string> name =
      catalogue::resolveFileName(std::nullopt, p.os.environment("DRVOCNF"), kDefaultConfigName);
  p.cfg.configFileName = name.value_or(kDefaultConfigName);
}

void configureAtStartUp(program::Program& p) {
  const SizeLimits old;
  if (startUp(p)) {
    applyLimits(p, old);
    loadCatalogue(p);
    return;
  }
  runDialogue(p, old);
}

void configureByDialogue(program::Program& p) { runDialogue(p, currentLimits(p.cfg)); }

}  // namespace setup
