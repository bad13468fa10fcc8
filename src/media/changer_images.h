#pragma once
// The images an image changer holds, one after another: each image file of
// its folder in name order, and in place of a packed file each image the
// packed file holds, in their name order.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "media/fat_drive.h"

namespace media {

/// One image of a changer.
struct ChangerImage {
  std::string file;   // the file's name in the folder
  int member = -1;    // its place among a packed file's images; -1 for an image file
  std::string shown;  // how it is named: "DISK.IMG", or "SET.ZIP/DISK2.IMG"
  FatSourceOpener opener;
};

/// The first image after `after` (the very first when `after` is null)
/// among the files `names` of `folder`, which are sorted and have image
/// names; those for which `usable` says no are passed over. A packed file
/// that holds no image adds none; one that is refused adds one, whose
/// medium says why.
std::optional<ChangerImage> nextChangerImage(const std::string& folder,
                                             const std::vector<std::string>& names,
                                             const ChangerImage* after,
                                             const std::function<bool(const std::string&)>& usable);

}  // namespace media
