/*
 * Sends each file or disk request to the drive its name selects. A name is first split into a
 * drive letter and a rest; the letter picks a lazily made drive, and a name without one goes to
 * the host drive. The drive then gets only the rest. Console and printer names are caught before
 * this split where files are opened, created, held or looked up. The drive cache is shared by all
 * requests, so forgetting or resetting a drive affects every later one.
 */
#include "platform/routed_platform.h"

#include <cctype>

#include "platform/dos_names.h"

namespace platform {

// Splits "a:list.txt" into drive 'A' and rest "list.txt". Without a letter, drive keeps its
// default, which driveFor tests as false to choose the host drive.
DosName DosName::parse(const std::string& name) {
  DosName result;
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
    result.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    result.rest = name.substr(2);
  } else {
    result.rest = name;
  }
  // A DOS name, on a drive or in the working directory, drops its empty
  // extensions; a host path (from the root of the host) is taken as it is.
  if (result.drive || result.rest.empty() || result.rest[0] != '/') {
    result.rest = withoutEmptyExtensions(result.rest);
  }
  return result;
}

RoutedPlatform::RoutedPlatform(DriveFactory factory, std::unique_ptr<Drive> host)
    : factory_(std::move(factory)), host_(std::move(host)) {}

// Takes upper-case letters only, as parse delivers them. The resolved flag is kept apart from the
// pointer so that a letter found to have no drive is remembered too, and the factory is not asked
// again on each request. The cache owns the drive; callers borrow the pointer.
Drive* RoutedPlatform::driveAt(char letter) {
  if (letter < 'A' || letter > 'Z') return nullptr;
  size_t i = static_cast<size_t>(letter - 'A');
  if (!resolved_[i]) {
    drives_[i] = factory_ ? factory_(letter) : nullptr;
    resolved_[i] = true;
  }
  return drives_[i].get();
}

// Destroys the cached drive, so pointers from driveAt for this letter are dead afterwards. The
// next request calls the factory again.
void RoutedPlatform::forgetDrive(char letter) {
  if (letter < 'A' || letter > 'Z') return;
  size_t i = static_cast<size_t>(letter - 'A');
  drives_[i].reset();
  resolved_[i] = false;
}

Drive* RoutedPlatform::driveFor(const DosName& name) {
  return name.drive ? driveAt(name.drive) : host_.get();
}

void RoutedPlatform::resetDisks() {
  for (size_t i = 0; i < drives_.size(); ++i) {
    // A drive already made is reset in place and stays cached, so borrowed pointers to it remain
    // valid.
    if (drives_[i]) drives_[i]->reset();
    // A drive that did not exist may exist now, and one mapping may have
    // been replaced by another: look the letters up afresh.
    if (!drives_[i]) resolved_[i] = false;
  }
  if (host_) host_->reset();
}

DriveSpace RoutedPlatform::diskSpace(char letter) {
  DriveSpace answer;
  Drive* d = driveAt(letter);
  if (!d) {
    // A letter with no drive gives NotFound, while a drive that cannot give its figures gives
    // IoError below, so callers can tell the two apart.
    answer.status = Status(Status::Code::NotFound, driveTrouble(letter));
    return answer;
  }
  // A drive may return true and still mark its figures unusable with 0xFFFF sectors per cluster;
  // both count as failure. Problems are collected either way.
  const bool usable = d->diskSpace(answer.space) && answer.space.sectorsPerCluster != 0xFFFF;
  answer.problems = d->takeProblems();
  if (!usable) answer.status = Status(Status::Code::IoError, driveTrouble(letter));
  return answer;
}

Found RoutedPlatform::findFirst(const std::string& pattern, uint8_t attributes) {
  DosName name = DosName::parse(pattern);
  Drive* d = driveFor(name);
  if (!d) return {};
  Found found;
  found.search = d->findFirst(name.rest, attributes);
  // Taken after the search has started, so that what the drive met while starting it is included.
  // They are handed over even when the search itself is null.
  found.problems = d->takeProblems();
  found.unreadDirectories = d->takeUnreadDirectories();
  return found;
}

std::optional<std::string> RoutedPlatform::findVolumeLabel(char letter) {
  Drive* d = driveAt(letter);
  return d ? d->findVolumeLabel() : std::nullopt;
}

// A label DOS would not take is refused before any drive sees it, whatever
// kind of disk it would go to.
bool RoutedPlatform::renameVolumeLabel(char letter, const std::string& label) {
  Drive* d = driveAt(letter);
  return d && isValidVolumeLabel(label) && d->renameVolumeLabel(label);
}

bool RoutedPlatform::createVolumeLabel(char letter, const std::string& label) {
  Drive* d = driveAt(letter);
  return d && isValidVolumeLabel(label) && d->createVolumeLabel(label);
}

void RoutedPlatform::releaseMedium(char letter) {
  if (Drive* d = driveAt(letter)) d->releaseMedium();
}

bool RoutedPlatform::mediumPresent(char letter) {
  // Only a changer that has run out of images says no; a letter without a
  // drive is reported as such by the disk-space query.
  Drive* d = driveAt(letter);
  return !d || d->mediumPresent();
}

std::optional<MediumSource> RoutedPlatform::mediumSource(char letter) {
  Drive* d = driveAt(letter);
  return d ? d->mediumSource() : std::nullopt;
}

bool RoutedPlatform::readMediumBytes(char letter, ByteSink* image, ByteSink* sectors) {
  Drive* d = driveAt(letter);
  return d && d->readMediumBytes(image, sectors);
}

// Matches the whole name in any case, with or without the colon: "prn" gives "PRN:". A name such
// as "CON.TXT" or "A:CON" does not match and is treated as a file.
static bool isDevice(const std::string& name, std::string& device) {
  std::string upper;
  for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper == "CON:" || upper == "CON" || upper == "PRN:" || upper == "PRN") {
    device = upper.substr(0, 3) + ":";
    return true;
  }
  return false;
}

std::unique_ptr<File> RoutedPlatform::open(const std::string& name, OpenMode mode) {
  std::string device;
  if (isDevice(name, device)) return openDevice(device, mode);
  DosName dos = DosName::parse(name);
  Drive* d = driveFor(dos);
  if (!d) return nullptr;
  std::unique_ptr<File> file = d->open(dos.rest, mode);
  // Problems travel with the file they concern. When the open fails they are not taken here and
  // stay with the drive.
  if (file) file->setProblems(d->takeProblems());
  return file;
}

bool RoutedPlatform::removeFile(const std::string& name) {
  DosName dos = DosName::parse(name);
  Drive* d = driveFor(dos);
  return d && d->removeFile(dos.rest);
}

bool RoutedPlatform::renameFile(const std::string& from, const std::string& to) {
  DosName a = DosName::parse(from), b = DosName::parse(to);
  // A target without a letter means the source's drive: "A:X" to "Y" stays on A. A target letter
  // must equal the source's, so "X" to "A:Y" is refused, as one drive has to do the whole rename.
  if (b.drive && b.drive != a.drive) return false;
  Drive* d = driveFor(a);
  return d && d->renameFile(a.rest, b.rest);
}

bool RoutedPlatform::replaceFile(const std::string& from, const std::string& to) {
  DosName a = DosName::parse(from), b = DosName::parse(to);
  if (b.drive && b.drive != a.drive) return false;
  Drive* d = driveFor(a);
  return d && d->replaceFile(a.rest, b.rest);
}

bool RoutedPlatform::fileExists(const std::string& name) {
  std::string device;
  // A device is never a file that exists, yet nameTaken answers true for it, so a caller looking
  // for a free name will not settle on "CON".
  if (isDevice(name, device)) return false;
  DosName dos = DosName::parse(name);
  Drive* d = driveFor(dos);
  return d && d->fileExists(dos.rest);
}

std::unique_ptr<File> RoutedPlatform::createFile(const std::string& name) {
  std::string device;
  if (isDevice(name, device)) return nullptr;
  DosName dos = DosName::parse(name);
  Drive* d = driveFor(dos);
  return d ? d->createFile(dos.rest) : nullptr;
}

bool RoutedPlatform::nameTaken(const std::string& name) {
  std::string device;
  if (isDevice(name, device)) return true;
  DosName dos = DosName::parse(name);
  Drive* d = driveFor(dos);
  return d && d->nameTaken(dos.rest);
}

std::unique_ptr<FileHold> RoutedPlatform::holdFile(const std::string& name) {
  std::string device;
  if (isDevice(name, device)) return nullptr;
  DosName dos = DosName::parse(name);
  Drive* d = driveFor(dos);
  return d ? d->holdFile(dos.rest) : nullptr;
}

bool RoutedPlatform::removeUnheldFile(const std::string& name) {
  DosName dos = DosName::parse(name);
  Drive* d = driveFor(dos);
  return d && d->removeUnheldFile(dos.rest);
}

bool RoutedPlatform::linkFile(const std::string& from, const std::string& to) {
  DosName a = DosName::parse(from), b = DosName::parse(to);
  // Same rule as for renaming: both names must lie on one drive, since a single drive makes the
  // link.
  if (b.drive && b.drive != a.drive) return false;
  Drive* d = driveFor(a);
  return d && d->linkFile(a.rest, b.rest);
}

bool RoutedPlatform::syncDirectory(const std::string& name) {
  DosName dos = DosName::parse(name);
  Drive* d = driveFor(dos);
  return d && d->syncDirectory(dos.rest);
}

}  // namespace platform
