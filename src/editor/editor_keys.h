#pragma once
// The key values the comment editor and the viewer act on, and the key
// reader that maps the IBM function-key layout onto the editor's own.

#include <cstdint>

namespace program {
struct Program;
}  // namespace program

namespace editor {

/// BIOS key values: scan code in the high byte, character code in the low.
namespace key {
constexpr uint16_t kF1 = 0x3B00;
constexpr uint16_t kF2 = 0x3C00;
constexpr uint16_t kF3 = 0x3D00;
constexpr uint16_t kF4 = 0x3E00;
constexpr uint16_t kF5 = 0x3F00;
constexpr uint16_t kF6 = 0x4000;
constexpr uint16_t kF7 = 0x4100;
constexpr uint16_t kF8 = 0x4200;
constexpr uint16_t kF9 = 0x4300;
constexpr uint16_t kF10 = 0x4400;
constexpr uint16_t kHome = 0x4700;
constexpr uint16_t kLeft = 0x4B00;
constexpr uint16_t kRight = 0x4D00;
constexpr uint16_t kCtrlLeft = 0x7300;
constexpr uint16_t kCtrlRight = 0x7400;
constexpr uint16_t kIns = 0x5200;
constexpr uint16_t kDel = 0x5300;
}  // namespace key

/// Editor functions by the key that carries them once readEditorKey has translated
/// the IBM layout (the layout with ibmPfLayout off).
namespace action {
constexpr uint16_t kCopyComment = key::kF1;
constexpr uint16_t kCopyCategory = key::kF2;
constexpr uint16_t kCopyBoth = key::kF3;
constexpr uint16_t kSkip = key::kF4;
constexpr uint16_t kStoreAndAdvance = key::kF5;
constexpr uint16_t kDeleteComment = key::kF6;
constexpr uint16_t kDeleteCategory = key::kF7;
constexpr uint16_t kChangeDirection = key::kF8;
constexpr uint16_t kViewFile = key::kF9;
constexpr uint16_t kReturn = key::kF10;
}  // namespace action

/// What the IBM layout's F2 to F9 mean in the editor's own layout.
uint16_t translateIbmKey(uint16_t value);

/// Reads one key from the BIOS keyboard service; with ibmPfLayout on, F2 to
/// F9 come back as the keys of the same function in the editor's layout.
uint16_t readEditorKey(program::Program& p);

}  // namespace editor
