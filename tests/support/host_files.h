#pragma once
// The file names a test drive holds, for tests.

#include <string>
#include <vector>

#include "platform/drive.h"

namespace testing_support {

/// The names a search for "*.*" finds on `drive`, in directory order.
std::vector<std::string> fileNames(platform::Drive& drive);

}  // namespace testing_support
