/*
 * Turns a host path into the list of disks it holds, without making their drives yet. sourceDisks
 * sorts the path by kind and hands packed files and folders of images to helpers that append to
 * one list. A readable disk carries a function that builds its drive later, over the MediaHost
 * given at that time, and that holds on to what it needs, such as a shared packed file or open
 * folder. What cannot be read becomes an entry with a refusal, so callers look at that before
 * calling drive. The keep budget is passed by reference and shrinks as packed files are listed.
 */
#include "drives/source_disks.h"

#include <algorithm>

#include "host/host_directory_drive.h"
#include "host/host_paths.h"
#include "media/disk_image_file.h"
#include "media/fat_drive.h"
#include "media/fat_image_changer.h"
#include "media/packed_images.h"
#include "media/unreadable_source.h"

namespace drives {

namespace {

using platform::Drive;
using platform::ImageFile;
using platform::MediaHost;
using platform::PackedListing;

// Trailing slashes are dropped first, so "/mnt/disk/" gives "disk" and not an empty name.
std::string baseName(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Leaves drive and whyUnread empty; calling an empty std::function throws, so refusal has to be
// checked first.
SourceDisk refused(const std::string& path, std::string why) {
  SourceDisk d;
  d.shown = path;
  d.fileName = baseName(path);
  d.refusal = std::move(why);
  return d;
}

/// The disks of the packed file `packed` (named `shown`): each image of it,
/// read from the images it keeps where it can.
void addMembers(const std::string& shown, const std::shared_ptr<media::PackedFile>& packed,
                std::vector<SourceDisk>& out) {
  const PackedListing& listing = packed->listing();
  for (size_t position = 0; position < listing.images.size(); ++position) {
    SourceDisk d;
    d.shown = shown + "/" + listing.images[position].name;
    d.fileName = baseName(listing.images[position].name);
    // The captured pointer is shared by all disks of the packed file and keeps it alive after this
    // function returns. The image is found by its position in the listing, which is why the
    // listing's order is kept.
    d.drive = [packed, position,
               shown](const std::shared_ptr<MediaHost>& reader) -> std::unique_ptr<Drive> {
      auto drive = std::make_unique<media::FatDrive>([reader, packed, position] {
        return media::openPackedImage(reader, *packed, position, true);
      });
      // The image adds its own path in the packed file.
      drive->setHostPath(shown);
      return drive;
    };
    d.whyUnread = [name = d.fileName] { return "its image " + name + " holds no FAT file system"; };
    out.push_back(std::move(d));
  }
}

/// A packed file held and listed for its disks: while `keep` lasts, the
/// images met on the way are kept, so that it is read once for them.
std::shared_ptr<media::PackedFile> openPacked(const std::shared_ptr<MediaHost>& host,
                                              std::shared_ptr<ImageFile> handle, size_t& keep) {
  std::shared_ptr<media::PackedFile> packed =
      media::PackedFile::open(*host, std::move(handle), keep);
  // Charges the largest size an image can have for each one listed. The min stops the unsigned
  // budget at 0 instead of letting it wrap: with room for one and a half such images, two listed
  // images use it all up.
  for (size_t i = 0; i < packed->listing().images.size(); ++i) {
    // (What it kept is what it could have: an estimate is enough.)
    keep -= std::min(keep, media::kMaxPackedImageBytes);
  }
  return packed;
}

/// The disks of a folder of images.
void addFolder(const std::shared_ptr<MediaHost>& host, const std::string& path, size_t& keep,
               std::vector<SourceDisk>& out) {
  std::shared_ptr<platform::ImageFolder> folder = host->openFolder(path);
  std::vector<std::string> names;
  if (!folder || !folder->list(names)) {
    out.push_back(refused(path, "the folder cannot be read"));
    return;
  }
  std::erase_if(names, [](const std::string& n) { return !media::ImageChanger::isImageName(n); });
  // Directory order is arbitrary, so sorting fixes the order of the disks. The comparison is by
  // bytes: "B.IMG" comes before "a.img".
  std::sort(names.begin(), names.end());
  const std::string prefix = path.ends_with("/") ? path : path + "/";
  for (const std::string& name : names) {
    // Opened once here to learn what it is; links and special files in
    // its place are passed over, as the changer passes them over.
    std::shared_ptr<ImageFile> handle = folder->open(name);
    if (!handle) continue;
    if (media::isPackedFile(*handle)) {
      std::shared_ptr<media::PackedFile> packed = openPacked(host, handle, keep);
      // One unreadable packed file yields one refused entry under its own name, and the loop goes
      // on with the rest of the folder.
      if (!packed->listing().refusal.empty()) {
        out.push_back(refused(prefix + name, packed->listing().refusal));
      } else {
        addMembers(prefix + name, packed, out);
      }
      continue;
    }
    SourceDisk d;
    d.shown = prefix + name;
    d.fileName = name;
    // Captures the folder and the name, not the handle opened above, so image files are not all
    // held open while the disks wait. The file is opened again beneath the same folder, and if it
    // has gone by then the opener returns null.
    d.drive = [folder, name, shown = d.shown](
                  const std::shared_ptr<MediaHost>& reader) -> std::unique_ptr<Drive> {
      auto drive = std::make_unique<media::FatDrive>([reader, folder, name] {
        std::shared_ptr<ImageFile> file = folder->open(name);
        return file ? media::openDiskImage(reader, file) : nullptr;
      });
      drive->setHostPath(shown);
      return drive;
    };
    d.whyUnread = [host, shown = d.shown] { return MediaDriveMapper(host).whyUnreadable(shown); };
    out.push_back(std::move(d));
  }
}

}  // namespace

std::vector<SourceDisk> sourceDisks(const std::shared_ptr<MediaHost>& host, const std::string& path,
                                    size_t& keep) {
  std::vector<SourceDisk> out;
  MediaDriveMapper mapper(host);
  const host::PathKind kind = host::pathKind(path);
  // Settled before anything is opened, so that special files and paths that cannot be opened end
  // here with their reason.
  if (kind == host::PathKind::Missing || kind == host::PathKind::Other ||
      !host::whyUnopenable(path).empty()) {
    out.push_back(refused(path, mapper.whyUnreadable(path)));
    return out;
  }
  if (kind == host::PathKind::Directory) {
    if (media::ImageChanger::isChangerFolder(*host, path)) {
      addFolder(host, path, keep, out);
      // A folder that could not be read has already added its own refusal, so this covers only one
      // in which no image was found.
      if (out.empty()) out.push_back(refused(path, "the folder holds no disk image"));
      return out;
    }
    SourceDisk d;
    d.shown = path;
    d.fileName = baseName(path);
    // The reader is not used, as a host directory has no image to decode.
    d.drive = [path](const std::shared_ptr<MediaHost>&) -> std::unique_ptr<Drive> {
      return std::make_unique<host::HostDirectoryDrive>(path, true);
    };
    d.whyUnread = [host, path] { return MediaDriveMapper(host).whyUnreadable(path); };
    out.push_back(std::move(d));
    return out;
  }
  // A file is opened here only to learn whether it is packed. A plain image goes on to the common
  // case at the end, together with kinds such as block devices.
  if (kind == host::PathKind::File) {
    std::shared_ptr<ImageFile> handle;
    if (platform::Status opened = host->openImage(path, true, handle); !opened.ok()) {
      out.push_back(refused(path, mapper.whyUnreadable(path)));
      return out;
    }
    if (media::isPackedFile(*handle)) {
      std::shared_ptr<media::PackedFile> packed = openPacked(host, handle, keep);
      const PackedListing& listing = packed->listing();
      if (!listing.refusal.empty()) {
        out.push_back(refused(path, listing.refusal));
        return out;
      }
      if (listing.images.empty()) {
        out.push_back(refused(path, media::kNoImageInPackedFile));
        return out;
      }
      addMembers(path, packed, out);
      // With a single image the path alone says which disk is meant, so the member's name is left
      // out of shown; fileName still has it.
      if (listing.images.size() == 1) out.back().shown = path;
      return out;
    }
  }
  SourceDisk d;
  d.shown = path;
  d.fileName = baseName(path);
  d.drive = [path](const std::shared_ptr<MediaHost>& reader) -> std::unique_ptr<Drive> {
    return media::FatDrive::forHostPath(reader, path);
  };
  d.whyUnread = [host, path] { return MediaDriveMapper(host).whyUnreadable(path); };
  out.push_back(std::move(d));
  return out;
}

}  // namespace drives
