#pragma once
// The configuration routine.

#include "config/program.h"

namespace config {

/// Mode 0: start-up configuration; mode 1: the O command's dialogue.
void configure(config::Program& p, int mode);

}  // namespace config
