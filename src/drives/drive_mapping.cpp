#include "drives/drive_mapping.h"

#include <cctype>
#include <vector>

#include "host/host_directory_drive.h"
#include "host/host_paths.h"
#include "host/posix_media_host.h"
#include "media/disk_image_file.h"
#include "media/fat_source.h"
#include "media/fat_volume.h"
#include "media/media_drive.h"
#include "platform/cp437.h"
#include "platform/disk_image_kind.h"

namespace drives {

namespace {

using host::reasonFor;

/// A host path as it can be shown: code page 437, "?" for what has no
/// place there (other characters, control bytes, bad UTF-8).
std::string shownPath(const std::string& hostPath) {
  std::string out;
  platform::Utf8Step step;
  for (std::string_view rest = hostPath; !rest.empty(); rest.remove_prefix(step.length)) {
    step = platform::decodeUtf8(rest);
    if (step.length == 0) break;
    std::optional<uint8_t> byte;
    if (step.character) byte = platform::cp437FromUnicode(*step.character);
    bool control = byte && (*byte < 32 || *byte == 127);
    out += byte && !control ? static_cast<char>(*byte) : '?';
  }
  return out;
}

/// The kind of the image file at `hostPath`, from its first bytes and name.
platform::DiskImageKind imageKindOf(const std::string& hostPath) {
  uint8_t head[512];
  const size_t n = host::readHead(hostPath, head, sizeof head);
  return platform::classifyDiskImage(hostPath, head, n);
}

/// The system's words for an error as a phrase: "no such file or directory".
std::string asPhrase(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace

/// Why the FAT volume of a readable image or device cannot be found; empty
/// when it can. One reason, in the words that fit the kind of file: a file
/// refused whole (a packed file with no image in it, a sector image the
/// decoder gave up on) says why in its own words; a file read as sectors
/// that hold no FAT volume is "not a FAT image". (What in the boot sector
/// is wrong is left out: the line is for someone who mapped the wrong file.)
std::string MediaDriveMapper::whyNoFatVolume(const std::string& hostPath, bool device) {
  const platform::DiskImageKind kind =
      device ? platform::DiskImageKind::Raw : imageKindOf(hostPath);
  std::string packedImage;
  if (kind == platform::DiskImageKind::Packed) {
    media::PackedListing listing = media::listPackedImages(*host_, hostPath);
    // Several images make a changer, whose images each speak for themselves.
    if (listing.refusal.empty() && listing.images.size() > 1) return "";
    if (!listing.images.empty()) packedImage = listing.images.front().name;
  }
  std::shared_ptr<platform::ImageFile> file;
  platform::Status opened = host_->openImage(hostPath, true, file);
  if (!opened.ok()) return asPhrase(opened.message());
  std::shared_ptr<media::FatSource> source =
      device ? std::make_shared<media::ImageFileSource>(file) : media::openDiskImage(host_, file);
  std::vector<std::string> notes = source->notes();
  if (source->size() == 0 && !notes.empty()) return notes.front();
  std::vector<std::string> problems;
  if (media::FatVolume::open(source, problems)) return "";
  if (device) return "holds no FAT file system";
  if (!packedImage.empty()) {
    return "its image " + shownPath(packedImage) + " holds no FAT file system";
  }
  if (kind != platform::DiskImageKind::Raw) {
    return std::string("the ") + platform::diskImageKindName(kind) +
           " image holds no FAT file system";
  }
  return source->size() == 0 ? "not a FAT image (the file is empty)" : "not a FAT image";
}

std::unique_ptr<platform::Drive> MediaDriveMapper::driveFor(const std::string& hostPath) {
  if (hostPath.empty()) return nullptr;
  if (auto media = media::openMediaDrive(host_, hostPath)) return media;
  if (host::pathKind(hostPath) != host::PathKind::Directory) return nullptr;
  return std::make_unique<host::HostDirectoryDrive>(hostPath, true);
}

std::string MediaDriveMapper::whyUnreadable(const std::string& hostPath) {
  if (hostPath.empty()) return "nothing (the variable is empty)";
  int error = 0;
  const host::PathKind kind = host::pathKind(hostPath, &error);
  if (kind == host::PathKind::Missing) return reasonFor(error);
  if (kind == host::PathKind::Other) return "neither a directory nor a disk image";
  if (std::string why = host::whyUnopenable(hostPath); !why.empty()) return why;
  if (kind == host::PathKind::Directory) return "";
  return whyNoFatVolume(hostPath, kind == host::PathKind::BlockDevice);
}

std::string MediaDriveMapper::trouble(char letter, const std::optional<std::string>& value) {
  const std::string variable = platform::mappingVariable(letter);
  if (!value) {
    return variable + " is not set: set it to a directory or disk image, e.g. " + variable +
           "=/path/to/disk.img";
  }
  std::string why = whyUnreadable(*value);
  if (why.empty()) return "";
  if (value->empty()) return variable + " names " + why;
  return variable + " names " + shownPath(*value) + ": " + why;
}

std::unique_ptr<platform::DriveMapper> makeDriveMapper() {
  return std::make_unique<MediaDriveMapper>(host::makePosixMediaHost());
}

}  // namespace drives
