#pragma once
// The scratch files that a safe write goes through: made beside the file
// they will replace, under a name of the form ~DRVnnnn.TMP.

#include <memory>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace catalogue {

/// A new scratch file, open for writing, and its name.
struct ScratchFile {
  std::string name;
  std::unique_ptr<platform::File> file;
};

/// Creates a scratch file in the same directory (and on the same drive) as
/// `target`. It is always a new file: a name that anything holds (a file, a
/// directory, a link) is passed over for the next number. None when no
/// name is free or the directory takes no new file.
std::optional<ScratchFile> createScratchBeside(platform::Platform& os, const std::string& target);

/// Renames the file `name` to a free scratch name beside it; that name, or
/// none when it cannot be moved.
std::optional<std::string> moveAside(platform::Platform& os, const std::string& name);

/// Removes the scratch files that an interrupted write left in the
/// directory of `target`.
void removeLeftoverScratch(platform::Platform& os, const std::string& target);

/// `name` with its extension replaced by .BAK.
std::string backupNameOf(const std::string& name);

}  // namespace catalogue
