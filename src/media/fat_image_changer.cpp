#include "media/fat_image_changer.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "media/disk_image_kind.h"

namespace media {

namespace {

// The names in a folder that do not begin with a dot; false when it cannot be read.
bool listFolder(const std::string& folder, std::vector<std::string>& names) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  while (dirent* d = ::readdir(dir)) {
    if (d->d_name[0] != '.') names.emplace_back(d->d_name);
  }
  ::closedir(dir);
  return true;
}

/// What an entry of a changer folder is, looked at without following a link.
enum class EntryKind { Image, Link, Other };

EntryKind kindOf(const std::string& folder, const std::string& name) {
  struct stat st {};
  if (::lstat((folder + "/" + name).c_str(), &st) != 0) return EntryKind::Other;
  if (S_ISLNK(st.st_mode)) return EntryKind::Link;
  return S_ISREG(st.st_mode) && ImageChanger::isImageName(name) ? EntryKind::Image
                                                                : EntryKind::Other;
}

}  // namespace

ImageChanger::ImageChanger(std::string folder) : folder_(std::move(folder)) {}

std::unique_ptr<ImageChanger> ImageChanger::forPackedFile(const std::string& path) {
  size_t slash = path.find_last_of('/');
  auto changer =
      std::make_unique<ImageChanger>(slash == std::string::npos ? "." : path.substr(0, slash));
  changer->packedFile_ = slash == std::string::npos ? path : path.substr(slash + 1);
  return changer;
}

bool ImageChanger::isImageName(const std::string& name) { return isDiskImageName(name); }

bool ImageChanger::isChangerFolder(const std::string& folder) {
  std::vector<std::string> names;
  if (!listFolder(folder, names)) return false;
  bool anyImage = false;
  for (const std::string& n : names) {
    switch (kindOf(folder, n)) {
      case EntryKind::Image:
        anyImage = true;
        break;
      case EntryKind::Link:
        break;  // links are not images, and are passed over
      case EntryKind::Other:
        return false;
    }
  }
  return anyImage;
}

std::vector<std::string> ImageChanger::imageNames(const std::string& from) const {
  if (!packedFile_.empty()) return {packedFile_};
  std::vector<std::string> names, images;
  listFolder(folder_, names);
  for (const std::string& n : names) {
    if (n >= from && isImageName(n)) images.push_back(n);
  }
  std::sort(images.begin(), images.end());
  return images;
}

// Looks the folder up again, so that images added meanwhile are seen too.
void ImageChanger::insertAfter(const ChangerImage* previous) {
  // Only names from the last image's on can hold the next image; whether a
  // name is a file that can be an image (not a link) is asked only of those
  // looked at.
  std::optional<ChangerImage> next = nextChangerImage(
      folder_, imageNames(previous ? previous->file : ""), previous,
      [this](const std::string& name) { return kindOf(folder_, name) == EntryKind::Image; });
  started_ = true;
  released_ = false;
  if (!next) {
    image_.clear();
    drive_.reset();
    return;
  }
  image_ = next->shown;
  drive_ = std::make_unique<FatDrive>(next->opener);
  last_ = std::move(next);
}

FatDrive* ImageChanger::current() {
  if (!started_) insertAfter(nullptr);
  return drive_.get();
}

const std::string& ImageChanger::currentImage() {
  current();
  return image_;
}

void ImageChanger::reset() {
  if (!started_) {
    insertAfter(nullptr);
  } else if (!drive_ || released_) {
    // Empty, images added since may follow the last one.
    std::optional<ChangerImage> previous = last_;
    insertAfter(previous ? &*previous : nullptr);
  } else {
    drive_->reset();
  }
}

bool ImageChanger::mediumPresent() { return current() != nullptr; }

bool ImageChanger::diskSpace(platform::DiskSpace& out) {
  FatDrive* d = current();
  if (!d) return false;
  if (d->diskSpace(out)) return true;
  // An image without a readable file system is let go, so that the next
  // reset brings the image after it.
  released_ = true;
  return false;
}

std::unique_ptr<platform::DirectorySearch> ImageChanger::findFirst(const std::string& pattern,
                                                                   uint8_t attributes) {
  FatDrive* d = current();
  return d ? d->findFirst(pattern, attributes) : nullptr;
}

std::optional<std::string> ImageChanger::findVolumeLabel() {
  FatDrive* d = current();
  return d ? d->findVolumeLabel() : std::nullopt;
}

bool ImageChanger::renameVolumeLabel(const std::string& label) {
  FatDrive* d = current();
  return d && d->renameVolumeLabel(label);
}

bool ImageChanger::createVolumeLabel(const std::string& label) {
  FatDrive* d = current();
  return d && d->createVolumeLabel(label);
}

std::unique_ptr<platform::File> ImageChanger::open(const std::string& path,
                                                   platform::OpenMode mode) {
  FatDrive* d = current();
  return d ? d->open(path, mode) : nullptr;
}

bool ImageChanger::fileExists(const std::string& path) {
  FatDrive* d = current();
  return d && d->fileExists(path);
}

bool ImageChanger::nameTaken(const std::string& path) {
  FatDrive* d = current();
  return d && d->nameTaken(path);
}

std::vector<std::string> ImageChanger::takeProblems() {
  FatDrive* d = current();
  return d ? d->takeProblems() : std::vector<std::string>{};
}

}  // namespace media
