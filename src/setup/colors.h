#pragma once
// The colours of the three message types and the escape strings built from them.

#include <array>
#include <cstdint>

#include "config/config_defaults.h"

namespace program {
struct Program;
}  // namespace program

namespace setup {

/// The code sent for each attribute index 0 to 4.
extern const unsigned kAttributeCodes[5];
/// The name shown for each attribute index 0 to 4.
extern const char* const kAttributeNames[5];
/// The name of each ANSI colour number 0 to 7.
extern const char* const kColorNames[8];

/// The attribute code of an index, 0 for an index out of range.
unsigned attributeCode(int16_t index);

/// Rebuilds sgrNormal, sgrHighlight and sgrStatus from the colour fields, then
/// sets the text mode, switches to the normal colours and clears the screen.
void buildColors(program::Program& p);

}  // namespace setup
