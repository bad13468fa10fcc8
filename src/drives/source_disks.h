#pragma once
// The disks a path stands for when it is given to `dravento --add`: what a
// drive letter can stand for (see drive_mapping.h), taken apart into its
// disks. An image file, a block device or a host directory is one disk; a
// packed file of several images is each of them in their name order; a
// folder of images is each of its images in name order, a packed file
// among them giving its images in its place.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drives/drive_mapping.h"
#include "platform/drive.h"
#include "platform/media_host.h"

namespace drives {

/// One disk of a source.
struct SourceDisk {
  /// How it is named in messages: the path given, or for one of the disks
  /// of a folder or a packed file the path followed by "/" and its name.
  std::string shown;
  /// The name of its image file, packed member or directory.
  std::string fileName;
  /// Why the source cannot be read at all; "" when it can. The rest is
  /// then unset.
  std::string refusal;
  /// Makes the drive that holds the disk, when it is to be read, over
  /// `host` (whose decoder it decodes with: each reader of disks has its
  /// own).
  std::function<std::unique_ptr<platform::Drive>(const std::shared_ptr<platform::MediaHost>& host)>
      drive;
  /// Why the drive gave no disk, in words, for when its own answers say
  /// nothing of it.
  std::function<std::string()> whyUnread;
};

/// The disks of the source `path` (a host path), in order: at least one,
/// a refused one when the path names nothing that can be read. Files of a
/// folder are opened beneath the folder as a changer opens them, when
/// their drive is made. A packed file read from its start is read once for
/// all its images: those met while it is listed are kept for their disks,
/// as long as `keep` (bytes, shared by the sources of a run) lasts; those
/// beyond it come several in one reading when their disks are read.
std::vector<SourceDisk> sourceDisks(const std::shared_ptr<platform::MediaHost>& host,
                                    const std::string& path, size_t& keep);

}  // namespace drives
