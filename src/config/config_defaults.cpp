/*
 * Fills the settings record with fixed start-up values, where only the three catalogue limits
 * depend on the memory passed in.
 */
#include "config/config_defaults.h"

#include "config/date_style.h"
#include "config/text_field.h"

namespace config {

void setStartupDefaults(ConfigRecord& c, uint32_t freeBytes) {
  c.expertMode = 0;
  // The comparison is strict: exactly 115500 bytes still gets the smaller limits.
  bool large = freeBytes > kLargeMemory;
  c.maxFiles = large ? 3000 : 1000;
  c.maxDisks = large ? 300 : 100;
  c.maxSubdirs = large ? 600 : 200;
  c.printerWidth = 80;
  c.printerLines = 66;
  c.flagDuplicates = c.truncateLines = c.extractArc = c.pauseAtPageEnd = 0;
  c.ibmPfLayout = c.oneLine = c.makeBakFiles = c.printCategory = c.printComment = 1;
  c.printArcName = c.printSubdir = c.printVolume = c.printSeconds = c.printTime = 1;
  c.printDate = c.printSize = 1;
  // Going through the setter keeps `dateOrder` in step with `dateStyle`.
  setDateStyle(c, 0);
  for (auto& name : c.exceptionName) name.fill(0);
  for (auto& ext : c.exceptionExt) ext.fill(0);
  // The count must match the entries filled below it, here the single pattern COMMAND.COM.
  c.exceptionCount = 1;
  setText(c.exceptionName[0], "COMMAND");
  setText(c.exceptionExt[0], "COM");
  for (size_t d = 0; d < 2; ++d) {
    setText(c.indexRoot[d], "A:\\");
    setText(c.indexPattern[d], "A:\\*.*");
  }
  c.colorAttr = kDefaultColorAttr;
  c.colorFore = kDefaultColorFore;
  c.colorBack = kDefaultColorBack;
  c.colorMode = 0;
}

}  // namespace config
