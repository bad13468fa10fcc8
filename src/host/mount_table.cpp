/*
 * Decides whether a block device is in use by comparing it with each device path in the mount
 * table, first by device number and then by sysfs node, where a partition lies below its disk. A
 * path that cannot be examined counts as mounted, while a table entry that cannot be is skipped.
 */
#include "host/mount_table.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace host {

namespace {

// The sysfs node of a block device ("/sys/devices/.../sdb/sdb1"), or "".
std::string sysfsNode(dev_t device) {
  std::string link =
      "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
  char resolved[PATH_MAX];
  if (!::realpath(link.c_str(), resolved)) return "";
  return resolved;
}

// Undoes the octal escapes (\040 for a blank) of the mount table.
std::string unescapeMountField(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // An escape needs three more characters: \040 runs through 0, 4 and 32, a blank. A shorter or
    // non-octal sequence is copied as it stands.
    if (field[i] == '\\' && i + 3 < field.size()) {
      int value = 0;
      bool octal = true;
      for (size_t j = 1; j <= 3; ++j) {
        char c = field[i + j];
        if (c < '0' || c > '7') octal = false;
        value = value * 8 + (c - '0');
      }
      if (octal) {
        out += static_cast<char>(value);
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

}  // namespace

bool blockDeviceMounted(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return true;
  if (!S_ISBLK(st.st_mode)) return false;
  std::string ours = sysfsNode(st.st_rdev);
  std::ifstream table("/proc/self/mounts");
  if (!table) table.open("/proc/mounts");
  if (!table) return true;
  std::string line;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string device;
    fields >> device;
    device = unescapeMountField(device);
    // File systems without a device, such as proc, need not have a path here.
    if (device.empty() || device[0] != '/') continue;
    struct stat mounted {};
    if (::stat(device.c_str(), &mounted) != 0 || !S_ISBLK(mounted.st_mode)) continue;
    if (mounted.st_rdev == st.st_rdev) return true;
    if (!ours.empty()) {
      std::string theirs = sysfsNode(mounted.st_rdev);
      // The added slash lets sdb match sdb/sdb1 but not a neighbour such as sdba.
      if (theirs == ours || theirs.rfind(ours + "/", 0) == 0) return true;
    }
  }
  return false;
}

}  // namespace host
