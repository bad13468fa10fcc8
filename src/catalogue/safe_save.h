#pragma once
// Saving a file so that its name always names a whole file, the old one or
// the new one, whatever happens: the bytes go to a scratch file beside it
// (~DRVnnnn.TMP), held by this save alone, are made to last, and the file
// then takes the name in one step. W, VOLMERGE and the configuration save
// share the scratch names and the clean-up of the scratch files that runs
// cut short left behind. Prints nothing: each step returns its outcome.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace catalogue {

/// How a step of a save ended.
enum class SaveOutcome {
  Done,            // the step succeeded
  CannotCreate,    // no scratch file could be made beside the name
  WriteFailed,     // the bytes could not all be written or made to last
  CloseFailed,     // the written file could not be closed
  CannotReplace,   // what holds the name cannot be replaced (a directory, a link)
  BackupInTheWay,  // an older backup cannot be moved aside (a directory, a link)
  BackupNotMade,   // the old file could not be given the backup name
  NameTaken,       // something took the name of a new file meanwhile
};

/// What putting a file in place over an old one did.
struct Placed {
  SaveOutcome outcome = SaveOutcome::Done;
  bool erasedOldBackup = false;  // an older backup was erased
  bool madeBackup = false;       // the old file now has the backup name
};

/// `name` with its extension replaced by .BAK.
std::string backupNameOf(const std::string& name);

/// One save of one file. Unless the file is put in place, its scratch file
/// goes when the save does (not when the program is cut short: a later
/// save's clean-up takes it then).
class SafeSave {
 public:
  /// Begins a save of `name`: removes the scratch files beside it that no
  /// running program holds, and makes one of its own that no one else can
  /// take. None when no scratch file can be made.
  static std::unique_ptr<SafeSave> begin(platform::Platform& os, const std::string& name);
  ~SafeSave();
  SafeSave(const SafeSave&) = delete;
  SafeSave& operator=(const SafeSave&) = delete;

  /// Writes all of `bytes` to the scratch file, makes them last and closes
  /// it: Done, WriteFailed or CloseFailed (the scratch file is then gone).
  SaveOutcome write(std::string_view bytes);

  /// Moves the written file over the name in one step. With `backup` and an
  /// old file under the name, the old file is given the backup name as a
  /// second name first, an older file of that name moved aside and erased
  /// only once the new file is in place. On failure the old file and the
  /// old backup are as they were, and the scratch file is gone.
  Placed replace(const std::optional<std::string>& backup = std::nullopt);

  /// Gives the written file the name, which must still be free: Done,
  /// NameTaken (what took it stays) or WriteFailed.
  SaveOutcome create();

  const std::string& name() const { return name_; }

 private:
  SafeSave(platform::Platform& os, std::string name, std::string scratch,
           std::unique_ptr<platform::File> file);
  /// Removes the scratch file, which this save holds.
  void abandon();

  platform::Platform& os_;
  std::string name_;
  std::string scratch_;
  std::unique_ptr<platform::File> file_;
  std::unique_ptr<platform::FileHold> hold_;  // the scratch file, from its creation on
  bool placed_ = false;
  int unwinding_;  // exceptions in flight when the save began
};

}  // namespace catalogue
