#include "platform/posix/drive_mapping.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include "media/disk_image_file.h"
#include "media/fat_source.h"
#include "media/fat_volume.h"
#include "media/host_directory_drive.h"
#include "media/media_drive.h"
#include "platform/cp437.h"

namespace platform {

namespace {

/// The errno text as a phrase: "no such file or directory".
std::string reasonFor(int error) {
  std::string text = std::strerror(error);
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

/// Why the FAT volume of a readable image or device cannot be found; empty
/// when it can. (What in the boot sector is wrong is left out: the line is
/// for someone who mapped the wrong file.)
std::string whyNoFatVolume(const std::string& hostPath, bool device) {
  std::shared_ptr<media::ImageFile> file = media::ImageFile::openPath(hostPath);
  if (!file) return reasonFor(errno ? errno : EIO);
  // A packed file refused whole says why, not that it is no FAT image.
  if (!device && media::isPackedFile(*file)) {
    media::PackedListing listing = media::listPackedImages(file);
    if (!listing.refusal.empty()) return listing.refusal;
    if (listing.images.empty()) return media::kNoImageInPackedFile;
  }
  auto source = std::make_shared<media::HostFatSource>(file);
  std::vector<std::string> problems;
  if (media::FatVolume::open(source, problems)) return "";
  if (device) return "holds no FAT file system";
  return source->size() == 0 ? "not a FAT image (the file is empty)" : "not a FAT image";
}

/// A host path as it can be shown: code page 437, "?" for what has no
/// place there (other characters, control bytes, bad UTF-8).
std::string shownPath(const std::string& hostPath) {
  std::string out;
  Utf8Step step;
  for (std::string_view rest = hostPath; !rest.empty(); rest.remove_prefix(step.length)) {
    step = decodeUtf8(rest);
    if (step.length == 0) break;
    std::optional<uint8_t> byte;
    if (step.character) byte = cp437FromUnicode(*step.character);
    bool control = byte && (*byte < 32 || *byte == 127);
    out += byte && !control ? static_cast<char>(*byte) : '?';
  }
  return out;
}

}  // namespace

std::string mappingVariable(char letter) { return std::string("DRVO_") + letter; }

std::unique_ptr<Drive> driveForMapping(const std::string& hostPath) {
  if (hostPath.empty()) return nullptr;
  if (auto media = media::openMediaDrive(hostPath)) return media;
  struct stat info {};
  if (stat(hostPath.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return nullptr;
  return std::make_unique<media::HostDirectoryDrive>(hostPath, true);
}

std::string whyMappingUnreadable(const std::string& hostPath) {
  if (hostPath.empty()) return "nothing (the variable is empty)";
  struct stat info {};
  if (stat(hostPath.c_str(), &info) != 0) return reasonFor(errno);
  if (S_ISDIR(info.st_mode)) {
    DIR* d = opendir(hostPath.c_str());
    if (!d) return reasonFor(errno);
    closedir(d);
    return "";
  }
  if (!S_ISREG(info.st_mode) && !S_ISBLK(info.st_mode)) {
    return "neither a directory nor a disk image";
  }
  int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return reasonFor(errno);
  ::close(fd);
  return whyNoFatVolume(hostPath, S_ISBLK(info.st_mode));
}

std::string mappingTrouble(char letter, const std::optional<std::string>& value) {
  if (!value) return "";
  std::string why = whyMappingUnreadable(*value);
  if (why.empty()) return "";
  if (value->empty()) return mappingVariable(letter) + " names " + why;
  return mappingVariable(letter) + " names " + shownPath(*value) + ": " + why;
}

}  // namespace platform
