#include "editor/editor_keys.h"

#include "program/program.h"

namespace editor {

namespace {
/// Indexed by scan code minus 0x3C (F2 to F9 of the IBM layout).
constexpr uint16_t kIbmToEditor[8] = {
    key::kF6, key::kF2, key::kF7, key::kF3, key::kF8, key::kF4, key::kF9, key::kF5,
};
}  // namespace

uint16_t translateIbmKey(uint16_t value) {
  // Only the scan codes of F2 to F9 have a table entry; F1 and F10 keep
  // their places in both layouts.
  int scan = value >> 8;
  if (value > key::kF1 && value < key::kF10 && scan >= 0x3C && scan <= 0x43) {
    return kIbmToEditor[scan - 0x3C];
  }
  return value;
}

uint16_t readEditorKey(program::Program& p) {
  uint16_t value = p.os.readBiosKey();
  return p.cfg.ibmPfLayout ? translateIbmKey(value) : value;
}

}  // namespace editor
