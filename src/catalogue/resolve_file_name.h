#pragma once
// Completion of a typed file name from the current and the built-in names.

#include <optional>
#include <string>

#include "platform/platform.h"

namespace catalogue {

/// The four parts of a DOS file name; an empty part is one the name lacks.
struct FileNameParts {
  std::string drive;      // "B:" or empty
  std::string directory;  // up to and including the last separator
  std::string base;       // at most 8 characters
  std::string extension;  // the dot and at most 3 more characters
};

/// Splits a name into drive, directory, base name and extension, cutting each
/// directory component (of a name with a drive) and the base name to 8
/// characters and the extension to 4 characters including its dot.
FileNameParts splitFileName(const std::string& name);

/// Completes a name part by part: each of the four parts comes from the typed
/// name when it has one (the current name when nothing was typed), otherwise
/// from the current name, and what is still missing from `fallback`. A name
/// that starts with "/" or "./" is a path on the host and takes no drive.
/// Only the typed name is cut (splitFileName); the current name and the
/// fallback are taken as they stand, so that a name once resolved comes out
/// the same when it is resolved again. The typed and current names are
/// consumed. None only when memory runs out.
std::optional<std::string> resolveFileName(std::optional<std::string> typed,
                                           std::optional<std::string> current,
                                           const std::string& fallback);

/// Completes `inUse`, the name a prompt took last, from `current` and
/// `fallback` as resolveFileName completes a typed name, but without cutting
/// any of its parts: the name offered is the name that was used.
std::optional<std::string> completeFileName(std::optional<std::string> inUse,
                                            std::optional<std::string> current,
                                            const std::string& fallback);

/// The name G and W offer as their default: the name last used (none at
/// first), completed from DRVODIR and then from DRAVENTO.DIR.
std::optional<std::string> offeredCatalogueName(std::optional<std::string> last,
                                                platform::Platform& os);

}  // namespace catalogue
