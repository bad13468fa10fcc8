#pragma once
// What stands behind a drive letter: the environment variable DRVO_<letter>
// names a host directory, an image or a device.

#include <memory>
#include <string>

#include "platform/drive.h"

namespace platform {

/// The name of the variable that maps `letter` ("DRVO_A").
std::string mappingVariable(char letter);

/// The drive for a mapping value: whatever the media drives make of the
/// path (an image, a device, a folder of images), else a plain directory;
/// nullptr when the value is empty or names nothing usable.
std::unique_ptr<Drive> driveForMapping(const std::string& hostPath);

}  // namespace platform
