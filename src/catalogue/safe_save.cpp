#include "catalogue/safe_save.h"

#include <exception>
#include <vector>

#include "platform/format.h"

namespace catalogue {

namespace {

constexpr int kScratchNames = 10000;

/// Length of the drive and directory part of a name, left as it stands.
size_t directoryPrefixLength(const std::string& name) {
  size_t start = (name.size() >= 2 && name[1] == ':') ? 2 : 0;
  size_t last = name.find_last_of("\\/");
  if (last == std::string::npos || last < start) return start;
  return last + 1;
}

std::string directoryOf(const std::string& name) {
  return name.substr(0, directoryPrefixLength(name));
}

std::string scratchName(const std::string& directory, int n) {
  return directory + platform::formatted("~DRV%04d.TMP", n);
}

/// Tries `step` on the scratch names beside `target` in turn until it
/// succeeds, or fails on a name that nothing holds (so that the next name
/// would fail the same way). The name it succeeded on, or none.
template <typename Step>
std::optional<std::string> firstFreeName(platform::Platform& os, const std::string& target,
                                         Step step) {
  const std::string directory = directoryOf(target);
  for (int n = 0; n < kScratchNames; ++n) {
    std::string candidate = scratchName(directory, n);
    if (step(candidate)) return candidate;
    if (!os.nameTaken(candidate)) return std::nullopt;
  }
  return std::nullopt;
}

/// Removes the scratch files in the directory of `target` that runs cut
/// short left: those no running program holds (another program's save in
/// progress holds its own).
void removeLeftoverScratch(platform::Platform& os, const std::string& target) {
  const std::string directory = directoryOf(target);
  std::vector<std::string> leftovers;
  if (auto search = os.findFirst(directory + "~DRV????.TMP", 0)) {
    platform::FoundEntry e;
    while (search->next(e)) leftovers.emplace_back(e.name);
  }
  for (const std::string& leaf : leftovers) os.removeUnheldFile(directory + leaf);
}

/// An older backup moved aside under a scratch name, held meanwhile so that
/// no clean-up takes it; none when it cannot be moved.
struct MovedAside {
  std::string name;
  std::unique_ptr<platform::FileHold> hold;
};

std::optional<MovedAside> moveAside(platform::Platform& os, const std::string& name) {
  std::unique_ptr<platform::FileHold> hold = os.holdFile(name);
  if (!hold) return std::nullopt;
  std::optional<std::string> aside = firstFreeName(
      os, name, [&](const std::string& candidate) { return os.renameFile(name, candidate); });
  if (!aside) return std::nullopt;
  return MovedAside{*aside, std::move(hold)};
}

}  // namespace

std::string backupNameOf(const std::string& name) {
  size_t leafStart = directoryPrefixLength(name);
  size_t dot = name.find('.', leafStart);
  return (dot == std::string::npos ? name : name.substr(0, dot)) + ".BAK";
}

SafeSave::SafeSave(platform::Platform& os, std::string name, std::string scratch,
                   std::unique_ptr<platform::File> file)
    : os_(os),
      name_(std::move(name)),
      scratch_(std::move(scratch)),
      file_(std::move(file)),
      hold_(file_->hold()),
      unwinding_(std::uncaught_exceptions()) {}

std::unique_ptr<SafeSave> SafeSave::begin(platform::Platform& os, const std::string& name) {
  removeLeftoverScratch(os, name);
  std::unique_ptr<platform::File> file;
  std::optional<std::string> scratch = firstFreeName(os, name, [&](const std::string& candidate) {
    file = os.createFile(candidate);
    return file != nullptr;
  });
  if (!scratch) return nullptr;
  return std::unique_ptr<SafeSave>(new SafeSave(os, name, *scratch, std::move(file)));
}

SafeSave::~SafeSave() {
  // A program cut short (an exception on its way out) touches nothing more.
  if (placed_ || std::uncaught_exceptions() > unwinding_) return;
  abandon();
}

void SafeSave::abandon() {
  if (scratch_.empty()) return;
  if (file_) file_->close();
  os_.removeFile(scratch_);
  scratch_.clear();
}

SaveOutcome SafeSave::write(std::string_view bytes) {
  // A full disk may show only when the last buffer goes out, at the sync.
  if (!file_->writeBytes(bytes.data(), bytes.size()) || !file_->sync()) {
    abandon();
    return SaveOutcome::WriteFailed;
  }
  if (!file_->close()) {
    abandon();
    return SaveOutcome::CloseFailed;
  }
  return SaveOutcome::Done;
}

Placed SafeSave::replace(const std::optional<std::string>& backup) {
  Placed result;
  auto fail = [&](SaveOutcome outcome) {
    abandon();
    result.outcome = outcome;
    return result;
  };
  auto moveIn = [&] {
    if (!os_.replaceFile(scratch_, name_)) return false;
    placed_ = true;
    os_.syncDirectory(name_);
    return true;
  };
  if (!backup || !os_.fileExists(name_)) {
    return moveIn() ? result : fail(SaveOutcome::CannotReplace);
  }
  std::optional<MovedAside> stash;
  if (os_.nameTaken(*backup)) {
    // Only a file can be erased; a directory or a link there stays.
    if (os_.fileExists(*backup)) stash = moveAside(os_, *backup);
    if (!stash) return fail(SaveOutcome::BackupInTheWay);
  }
  auto restoreBackup = [&] {
    if (stash) os_.renameFile(stash->name, *backup);
  };
  if (!os_.linkFile(name_, *backup)) {
    restoreBackup();
    return fail(SaveOutcome::BackupNotMade);
  }
  if (!moveIn()) {
    os_.removeFile(*backup);
    restoreBackup();
    return fail(SaveOutcome::CannotReplace);
  }
  if (stash) {
    os_.removeFile(stash->name);
    result.erasedOldBackup = true;
  }
  result.madeBackup = true;
  return result;
}

SaveOutcome SafeSave::create() {
  // The one step that gives the file its name never replaces anything that
  // appeared under the name meanwhile.
  if (!os_.renameFile(scratch_, name_)) {
    const bool taken = os_.nameTaken(name_);
    abandon();
    return taken ? SaveOutcome::NameTaken : SaveOutcome::WriteFailed;
  }
  placed_ = true;
  os_.syncDirectory(name_);
  return SaveOutcome::Done;
}

}  // namespace catalogue
