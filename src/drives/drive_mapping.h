#pragma once
// What stands behind a drive letter: the environment variable DRVO_<letter>
// names a host directory, an image or a device.

#include <memory>
#include <optional>
#include <string>

#include "platform/drive.h"
#include "platform/drive_mapper.h"

namespace drives {

/// The drive for a mapping value: whatever the media drives make of the
/// path (an image, a device, a folder of images), else a plain directory;
/// nullptr when the value is empty or names nothing usable.
std::unique_ptr<platform::Drive> driveForMapping(const std::string& hostPath);

/// Why the disk a mapping names cannot be read, in words ("no such file or
/// directory", "permission denied", "not a FAT image (...)"); empty when
/// nothing stands in the way.
std::string whyMappingUnreadable(const std::string& hostPath);

/// The line that tells what the variable for `letter` names and why it
/// cannot be read ("DRVO_A names /tmp/x.txt: not a FAT image"), the path in
/// code page 437, or, when `value` is none, what to set ("DRVO_A is not set:
/// set it to ..."); empty when nothing stands in the way.
std::string mappingTrouble(char letter, const std::optional<std::string>& value);

/// The mapper of the programs: driveForMapping and mappingTrouble.
std::unique_ptr<platform::DriveMapper> makeDriveMapper();

}  // namespace drives
