#include "setup/configure.h"

#include "catalogue/resolve_file_name.h"
#include "config/config_defaults.h"
#include "program/program.h"
#include "setup/catalogue_commands.h"
#include "setup/colors.h"
#include "setup/config_dialogue.h"
#include "setup/config_file.h"
#include "setup/size_limits.h"

namespace config {

namespace {

constexpr const char* kDefaultConfigName = "DRAVENTO.CNF";

/// Start-up: defaults, colours, the file name; true when the file was read.
bool startUp(program::Program& p) {
  setStartupDefaults(p.cfg, p.os.coreLeft());
  buildColors(p);
  std::optional<std::string> name = catalogue::resolveFileName(
      std::nullopt, p.os.environment("DRVOCNF"), kDefaultConfigName);
  p.cfg.configFileName = name.value_or(kDefaultConfigName);
  return readConfiguration(p, p.cfg.configFileName) == 1;
}

}  // namespace

/// Mode 0: start-up configuration; mode 1: the O command's dialogue.
void configure(program::Program& p, int mode) {
  SizeLimits old;
  if (mode == 0) {
    if (startUp(p)) {
      applyLimits(p, old);
      loadCatalogue(p);
      return;
    }
  } else if (mode == 1) {
    old = currentLimits(p.cfg);
  } else {
    return;
  }
  dialogueLoop(p);
  applyLimits(p, old);
  offerSave(p);
}

}  // namespace config
