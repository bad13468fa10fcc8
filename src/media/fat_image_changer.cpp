/*
 * Presents a set of floppy images as one drive that holds a single image at a time. Queries go
 * through current(), which puts the first image in on first use, and are then passed to the
 * FatDrive of that image. insertAfter() does every swap and is reached only from current() and
 * reset(): a release or a failed diskSpace() merely sets released_, and the next reset acts on it.
 * last_ keeps the position even while the drive is empty, so a later search can go on from there.
 */
#include "media/fat_image_changer.h"

#include <algorithm>

#include "platform/disk_image_kind.h"

namespace media {

namespace {

/// What an entry of a changer folder is, looked at without following a link.
enum class EntryKind { Image, PassedOver, Other };

EntryKind kindOf(const platform::ImageFolder& folder, const std::string& name) {
  using Kind = platform::ImageFolder::EntryKind;
  switch (folder.kindOf(name)) {
    case Kind::File:
      return ImageChanger::isImageName(name) ? EntryKind::Image : EntryKind::Other;
    case Kind::Special:
      return EntryKind::PassedOver;  // links, fifos, devices and sockets are never images
    case Kind::Directory:
    // An entry that has vanished since the listing counts as Other, which makes isChangerFolder()
    // turn the folder down.
    case Kind::Missing:
      break;
  }
  return EntryKind::Other;
}

}  // namespace

// The folder is opened through host_, not the parameter, which has been moved from by then; this
// relies on host_ being declared before folder_.
ImageChanger::ImageChanger(std::shared_ptr<platform::MediaHost> host, const std::string& folder)
    : host_(std::move(host)), path_(folder), folder_(host_->openFolder(folder)) {
  if (folder_) folder_->removeLeftoverCopies(imageNames());
}

std::unique_ptr<ImageChanger> ImageChanger::forPackedFile(std::shared_ptr<platform::MediaHost> host,
                                                          std::shared_ptr<PackedFile> packed,
                                                          const std::string& path) {
  // Plain new, because std::make_unique cannot reach the private constructor. folder_ stays null
  // here, and packed_ is what sends insertAfter() down its other branch.
  std::unique_ptr<ImageChanger> changer(new ImageChanger(std::move(host)));
  changer->path_ = path;
  changer->packed_ = std::move(packed);
  return changer;
}

bool ImageChanger::isImageName(const std::string& name) { return platform::isDiskImageName(name); }

bool ImageChanger::isChangerFolder(platform::MediaHost& host, const std::string& folder) {
  std::shared_ptr<platform::ImageFolder> dir = host.openFolder(folder);
  std::vector<std::string> names;
  if (!dir || !dir->list(names)) return false;
  bool anyImage = false;
  for (const std::string& n : names) {
    switch (kindOf(*dir, n)) {
      case EntryKind::Image:
        anyImage = true;
        break;
      case EntryKind::PassedOver:
        break;
      case EntryKind::Other:
        return false;
    }
  }
  // An empty folder, or one with nothing but links and special files, ends here with false. A.IMG
  // beside a fifo gives true; A.IMG beside README.TXT has already returned false above.
  return anyImage;
}

std::vector<std::string> ImageChanger::imageNames(const std::string& from) const {
  std::vector<std::string> names, images;
  if (!folder_) return images;
  folder_->list(names);
  for (const std::string& n : names) {
    // `from` itself is kept, since a packed file of that name may hold further images. Names
    // compare character by character, so DISK10.IMG comes before DISK2.IMG.
    if (n >= from && isImageName(n)) images.push_back(n);
  }
  std::sort(images.begin(), images.end());
  return images;
}

// Looks the folder up again, so that images added meanwhile are seen too.
void ImageChanger::insertAfter(const ChangerImage* previous) {
  std::optional<ChangerImage> next;
  if (packed_) {
    next = previous ? packedChangerImage(host_, previous->file, packed_, previous->member)
                    : packedChangerImage(host_, packed_->file()->name(), packed_, -1);
  } else {
    // Only names from the last image's on can hold the next image.
    next = nextChangerImage(
        host_,
        [this](const std::string& name) {
          return folder_ ? folder_->open(name) : std::shared_ptr<platform::ImageFile>();
        },
        imageNames(previous ? previous->file : ""), previous);
  }
  // Set even when nothing is found, so that current() does not search an empty folder again at
  // each query; only a reset does.
  started_ = true;
  released_ = false;
  if (!next) {
    // last_ is left alone here: it is where the next reset resumes, and clearing it would start
    // the folder over from its first image.
    image_.clear();
    drive_.reset();
    return;
  }
  image_ = next->shown;
  drive_ = std::make_unique<FatDrive>(next->opener);
  // A packed file's image adds its own path in the packed file.
  drive_->setHostPath(packed_ ? path_ : path_ + "/" + next->file);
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

// Does one of three things: inserts the first image, moves on when the drive is empty or its image
// was released, or else resets the drive and keeps the same image in it.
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

// Fails both for an empty drive and for an unreadable image, but only the latter sets released_.
bool ImageChanger::diskSpace(platform::DiskSpace& out) {
  FatDrive* d = current();
  if (!d) return false;
  if (d->diskSpace(out)) return true;
  // An image without a readable file system is let go, so that the next
  // reset brings the image after it; one whose reading the user stopped
  // stays in the drive.
  if (!d->interrupted()) released_ = true;
  return false;
}

// Like the forwarding calls below, this may insert the first image as a side effect; with no image
// in the drive they answer null, none, false or an empty list.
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

std::optional<platform::MediumSource> ImageChanger::mediumSource() {
  FatDrive* d = current();
  return d ? d->mediumSource() : std::nullopt;
}

bool ImageChanger::readMediumBytes(platform::ByteSink* image, platform::ByteSink* sectors) {
  FatDrive* d = current();
  return d && d->readMediumBytes(image, sectors);
}

// Asks only the drive now in place, so an image's problems must be fetched before a reset swaps
// that drive out.
std::vector<std::string> ImageChanger::takeProblems() {
  FatDrive* d = current();
  return d ? d->takeProblems() : std::vector<std::string>{};
}

}  // namespace media
