#pragma once
// What stands behind a drive letter of the host: the environment variable
// DRVO_<letter> names a host path (a directory, an image, a device), and a
// mapper turns the path into a drive. The mapper is made where the kinds of
// media are known (drives/), above the host that asks it.

#include <memory>
#include <optional>
#include <string>

#include "platform/decoder.h"
#include "platform/drive.h"

namespace platform {

/// The name of the variable that maps `letter` ("DRVO_A").
inline std::string mappingVariable(char letter) { return std::string("DRVO_") + letter; }

/// Turns the host path a letter's variable names into the drive behind it.
class DriveMapper {
 public:
  virtual ~DriveMapper() = default;
  /// The drive for the variable's value; nullptr when it names nothing usable.
  virtual std::unique_ptr<Drive> driveFor(const std::string& hostPath) = 0;
  /// The line that tells what the variable for `letter` (whose value is
  /// `value`, none when it is not set) names and why it cannot be read;
  /// empty when nothing stands in the way.
  virtual std::string trouble(char letter, const std::optional<std::string>& value) = 0;
  /// The decoder the drives decode with, for the rest of the program to
  /// share; none when they have none.
  virtual Decoder* decoder() { return nullptr; }
};

}  // namespace platform
