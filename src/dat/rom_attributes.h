#pragma once
// The attributes of a DAT's <rom> element, checked: a value that is there
// must be what its attribute holds (a size in decimal digits, checksums in
// hexadecimal); an empty one counts as missing.

#include <string>

#include "dat/dat_file.h"

namespace dat {

/// Fills `rom` from expat's list of attribute names and values (ending in
/// a null name); "" when they are sound, else what is wrong with them.
std::string romFromAttributes(const char** attributes, DatRom& rom);

}  // namespace dat
