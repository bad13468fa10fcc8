#include "media/fat_image_changer.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/dos_names.h"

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

bool ImageChanger::isImageName(const std::string& name) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  std::string ext = platform::dosUpper(name.substr(dot + 1));
  return ext == "IMG" || ext == "IMA" || ext == "VFD" || ext == "FLP" || ext == "DSK";
}

bool ImageChanger::isChangerFolder(const std::string& folder) {
  std::vector<std::string> names;
  if (!listFolder(folder, names)) return false;
  bool anyImage = false;
  for (const std::string& n : names) {
    switch (kindOf(folder, n)) {
      case EntryKind::Image: anyImage = true; break;
      case EntryKind::Link: break;  // links are not images, and are passed over
      case EntryKind::Other: return false;
    }
  }
  return anyImage;
}

std::vector<std::string> ImageChanger::imageNames() const {
  std::vector<std::string> names, images;
  listFolder(folder_, names);
  for (const std::string& n : names) {
    if (kindOf(folder_, n) == EntryKind::Image) images.push_back(n);
  }
  std::sort(images.begin(), images.end());
  return images;
}

// Looks the folder up again, so that images added meanwhile are seen too.
void ImageChanger::insertAfter(const std::string& previous) {
  std::vector<std::string> names = imageNames();
  auto next = started_ ? std::upper_bound(names.begin(), names.end(), previous) : names.begin();
  started_ = true;
  released_ = false;
  if (next == names.end()) {
    image_.clear();
    drive_.reset();
    return;
  }
  image_ = last_ = *next;
  // An image swapped for a link after the folder was read is not opened.
  drive_ = FatDrive::forHostPath(folder_ + "/" + image_, false);
}

FatDrive* ImageChanger::current() {
  if (!started_) insertAfter("");
  return drive_.get();
}

const std::string& ImageChanger::currentImage() {
  current();
  return image_;
}

void ImageChanger::reset() {
  if (!started_) {
    insertAfter("");
  } else if (!drive_) {
    insertAfter(last_);  // empty: images added since may follow the last one
  } else if (released_) {
    insertAfter(image_);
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

std::unique_ptr<platform::File> ImageChanger::open(const std::string& path, platform::OpenMode mode) {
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
