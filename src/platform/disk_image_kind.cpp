/*
 * Sorts image files into kinds by their first bytes and, where no signature matches, by the
 * extension of the name. The kind then picks the libdsk driver, the name for messages and whether
 * a label may be written back. The two name tests look at the extension alone, so a file they
 * accept can still turn out another kind once its head is read.
 */
#include "platform/disk_image_kind.h"

#include <cstring>

#include "platform/dos_names.h"

namespace platform {

namespace {

// The length is passed in because some signatures hold a NUL, where strlen would stop. Checking it
// against `n` first keeps a short or empty file from being read past its end.
bool startsWith(const uint8_t* head, size_t n, const char* magic, size_t length) {
  return n >= length && std::memcmp(head, magic, length) == 0;
}

// Only the last dot counts, so "x.tar.gz" gives "GZ". A dot in a directory name or at the start of
// the file name gives no extension: in "a.b/disk" the dot is at 1 and the slash at 3, so the
// result is empty.
std::string extensionOf(const std::string& name) {
  size_t slash = name.find_last_of('/');
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || (slash != std::string::npos && dot <= slash + 1)) {
    return "";
  }
  return dosUpper(name.substr(dot + 1));
}

// A tar has its mark at offset 257, so a head under 262 bytes leaves it to be known by name. The
// xz signature is split in two because "\xFD7" would be read as one hex escape.
bool packedSignature(const uint8_t* head, size_t n) {
  return startsWith(head, n, "PK\x03\x04", 4) || startsWith(head, n, "PK\x05\x06", 4) ||
         startsWith(head, n, "7z\xBC\xAF\x27\x1C", 6) || startsWith(head, n, "\x1F\x8B", 2) ||
         startsWith(head, n, "BZh", 3) ||
         startsWith(head, n,
                    "\xFD"
                    "7zXZ\x00",
                    6) ||
         (n >= 262 && std::memcmp(head + 257, "ustar", 5) == 0);
}

}  // namespace

// Signatures go before extensions, so a zip named "disk.img" is Packed. Raw is what remains, a
// .dsk without a known signature included.
DiskImageKind classifyDiskImage(const std::string& name, const uint8_t* head, size_t n) {
  if (startsWith(head, n, "IMD ", 4)) return DiskImageKind::ImageDisk;
  if (startsWith(head, n, "TD\0", 3) || startsWith(head, n, "td\0", 3)) {
    return DiskImageKind::TeleDisk;
  }
  if (startsWith(head, n, "CQ\x14", 3)) return DiskImageKind::CopyQM;
  if (startsWith(head, n, "ACT Apricot disk image\x1A\x04", 24)) return DiskImageKind::ApriDisk;
  if (startsWith(head, n, "MV - CPC", 8)) return DiskImageKind::CpcDsk;
  if (startsWith(head, n, "EXTENDED CPC DSK", 16)) return DiskImageKind::CpcExtendedDsk;
  if (startsWith(head, n, "LBS\x01", 4)) return DiskImageKind::Ldbs;
  if (packedSignature(head, n)) return DiskImageKind::Packed;
  std::string ext = extensionOf(name);
  if (ext == "CFI") return DiskImageKind::Cfi;
  if (isPackedImageName(name)) return DiskImageKind::Packed;
  return DiskImageKind::Raw;
}

bool isSectorImageKind(DiskImageKind kind) {
  return kind != DiskImageKind::Raw && kind != DiskImageKind::Packed;
}

const char* sectorImageDriver(DiskImageKind kind) {
  switch (kind) {
    case DiskImageKind::ImageDisk:
      return "imd";
    case DiskImageKind::TeleDisk:
      return "tele";
    case DiskImageKind::CopyQM:
      return "copyqm";
    case DiskImageKind::ApriDisk:
      return "apridisk";
    case DiskImageKind::CpcDsk:
      return "dsk";
    case DiskImageKind::CpcExtendedDsk:
      return "edsk";
    case DiskImageKind::Cfi:
      return "cfi";
    case DiskImageKind::Ldbs:
      return "ldbs";
    default:
      return "raw";
  }
}

bool sectorImageWritable(DiskImageKind kind) {
  return kind == DiskImageKind::ImageDisk || kind == DiskImageKind::CopyQM ||
         kind == DiskImageKind::Ldbs;
}

const char* diskImageKindName(DiskImageKind kind) {
  switch (kind) {
    case DiskImageKind::Raw:
      return "raw";
    case DiskImageKind::ImageDisk:
      return "ImageDisk";
    case DiskImageKind::TeleDisk:
      return "TeleDisk";
    case DiskImageKind::CopyQM:
      return "CopyQM";
    case DiskImageKind::ApriDisk:
      return "ApriDisk";
    case DiskImageKind::CpcDsk:
      return "CPC DSK";
    case DiskImageKind::CpcExtendedDsk:
      return "extended CPC DSK";
    case DiskImageKind::Cfi:
      return "CFI";
    case DiskImageKind::Ldbs:
      return "LDBS";
    case DiskImageKind::Packed:
      return "packed";
  }
  return "";
}

bool isDiskImageName(const std::string& name) {
  static const char* const extensions[] = {"IMG", "IMA", "VFD", "FLP", "DSK",
                                           "IMD", "TD0", "CQM", "CFI", "LDBS"};
  std::string ext = extensionOf(name);
  for (const char* e : extensions) {
    if (ext == e) return true;
  }
  return isPackedImageName(name);
}

bool isPackedImageName(const std::string& name) {
  std::string ext = extensionOf(name);
  return ext == "ZIP" || ext == "7Z" || ext == "GZ" || ext == "TGZ" || ext == "TAR";
}

}  // namespace platform
