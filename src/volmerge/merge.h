#pragma once
// VOLMERGE: joins two catalogue files into a third.

#include "platform/platform.h"

namespace volmerge {

/// Exit status after a read, write or close error during the merge.
constexpr int kMergeFailed = 1;

/// Asks for the two input catalogues and the output name and merges them;
/// returns the exit status. Problems found before the output is made end
/// the program through a fatal stop.
int runVolmerge(platform::Platform& os);

}  // namespace volmerge
