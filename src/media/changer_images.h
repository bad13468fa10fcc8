#pragma once
// The images an image changer holds, one after another: each image file of
// its folder in name order, and in place of a packed file each image the
// packed file holds, in their name order. Each file is opened once, when
// the changer reaches it, and read through that handle from then on.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/fat_drive.h"
#include "media/packed_images.h"
#include "platform/image_file.h"
#include "platform/media_host.h"

namespace media {

/// One image of a changer.
struct ChangerImage {
  std::string file;   // the file's name in the folder
  int member = -1;    // its place among a packed file's images; -1 for an image file
  std::string shown;  // how it is named: "DISK.IMG", or "SET.ZIP/DISK2.IMG"
  std::shared_ptr<platform::ImageFile> handle;  // the file, as it was opened
  std::shared_ptr<PackedFile> packed;           // a packed file, listed once
  FatSourceOpener opener;
};

/// Opens the entry of the changer's folder with a name (nullptr when it is
/// no regular file there now: a link, a special file, gone).
using EntryOpener = std::function<std::shared_ptr<platform::ImageFile>(const std::string& name)>;

/// The first image after `after` (the very first when `after` is null)
/// among the files `names` of the folder, which are sorted and have image
/// names; those that `open` cannot open as regular files are passed over.
/// A packed file that holds no image adds none; one that is refused adds
/// one, whose medium says why. The images of the packed file `after` came
/// from are taken from its listing and handle, without opening it again.
std::optional<ChangerImage> nextChangerImage(const std::shared_ptr<platform::MediaHost>& host,
                                             const EntryOpener& open,
                                             const std::vector<std::string>& names,
                                             const ChangerImage* after);

/// The changer image for the first member after `skip` of the packed file
/// `name`, held and listed as `packed`; none when there is none (or the
/// listing is a refusal and `skip` is not -1).
std::optional<ChangerImage> packedChangerImage(const std::shared_ptr<platform::MediaHost>& host,
                                               const std::string& name,
                                               const std::shared_ptr<PackedFile>& packed, int skip);

}  // namespace media
