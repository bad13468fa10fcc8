#pragma once
// Names for the scratch files that a safe write goes through.

#include <optional>
#include <string>

#include "platform/platform.h"

namespace catalogue {

/// A name in the same directory (and on the same drive) as `target` that no
/// file holds yet, of the form ~DRVnnnn.TMP; none when all are taken.
std::optional<std::string> temporaryNameBeside(platform::Platform& os, const std::string& target);

/// `name` with its extension replaced by .BAK.
std::string backupNameOf(const std::string& name);

}  // namespace catalogue
