#include "decoding/packed_files.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/disk_image_kind.h"

namespace decoding {

namespace {

using platform::PackedListing;
using platform::PackedMember;
using platform::Status;
using ArchivePtr = std::unique_ptr<archive, decltype(&archive_read_free)>;

/// Where libarchive reads a packed file from: the source, at offsets of
/// its own.
struct ArchiveInput {
  platform::ByteSource* file = nullptr;
  int64_t offset = 0;
  std::vector<uint8_t> buffer = std::vector<uint8_t>(65536);
};

la_ssize_t readInput(archive* a, void* data, const void** block) {
  auto* in = static_cast<ArchiveInput*>(data);
  int64_t k =
      in->file->readAt(static_cast<uint64_t>(in->offset), in->buffer.data(), in->buffer.size());
  if (k < 0) {
    archive_set_error(a, EIO, "the packed file cannot be read");
    return -1;
  }
  in->offset += k;
  *block = in->buffer.data();
  return k;
}

la_int64_t skipInput(archive*, void* data, la_int64_t request) {
  auto* in = static_cast<ArchiveInput*>(data);
  const int64_t left = std::max<int64_t>(0, static_cast<int64_t>(in->file->size()) - in->offset);
  const int64_t k = std::min<int64_t>(std::max<la_int64_t>(request, 0), left);
  in->offset += k;
  return k;
}

la_int64_t seekInput(archive*, void* data, la_int64_t offset, int whence) {
  auto* in = static_cast<ArchiveInput*>(data);
  int64_t base = 0;
  if (whence == SEEK_CUR) base = in->offset;
  if (whence == SEEK_END) base = static_cast<int64_t>(in->file->size());
  if (base + offset < 0) return ARCHIVE_FATAL;
  in->offset = base + offset;
  return in->offset;
}

/// A packed file opened for reading, with the input it reads from.
struct OpenArchive {
  std::unique_ptr<ArchiveInput> input;  // outlives the reader below
  ArchivePtr a{nullptr, archive_read_free};
  archive* get() const { return a.get(); }
  explicit operator bool() const { return a != nullptr; }
};

std::string baseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// The name of the one image of a compressed single file: its own name
/// without the compressor's extension (DISK.IMG.GZ holds DISK.IMG).
std::string compressedMemberName(const std::string& path) {
  std::string name = baseName(path);
  size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string archiveError(archive* a) {
  const char* text = archive_error_string(a);
  std::string out = text ? text : "it ends too early or is damaged";
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
  }
  return out.substr(0, 160);
}

std::string megabytes(uint64_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

// The packed kinds that are read: zip, 7z and tar archives, and gzip, also
// around a tar. Compressors that libarchive would run as outside programs
// are not offered.
OpenArchive openPacked(platform::ByteSource& file, std::string& problem) {
  OpenArchive opened;
  opened.a.reset(archive_read_new());
  archive* a = opened.get();
  if (!a) {
    problem = "the packed file cannot be read: out of memory";
    return opened;
  }
  archive_read_support_filter_gzip(a);
  archive_read_support_format_zip(a);
  archive_read_support_format_7zip(a);
  archive_read_support_format_tar(a);
  archive_read_support_format_raw(a);
  archive_read_support_format_empty(a);
  opened.input = std::make_unique<ArchiveInput>();
  opened.input->file = &file;
  archive_read_set_read_callback(a, readInput);
  archive_read_set_skip_callback(a, skipInput);
  archive_read_set_seek_callback(a, seekInput);
  archive_read_set_callback_data(a, opened.input.get());
  if (archive_read_open1(a) != ARCHIVE_OK) {
    problem = "the packed file cannot be read: " + archiveError(a);
    opened.a.reset();
  }
  return opened;
}

/// True when the archive read is a compressed single file, not an archive.
bool compressedSingleFile(archive* a) { return archive_format(a) == ARCHIVE_FORMAT_RAW; }

/// False for a "raw" reading of something that is no packed file at all:
/// libarchive takes any bytes as one raw member when nothing else fits.
bool rawIsCompressed(archive* a) { return archive_filter_count(a) > 1; }

/// True for a packed file in which every image lies behind all those
/// before it (all but a zip, whose directory leads to each at once).
bool readFromItsStart(archive* a) {
  return (archive_format(a) & ARCHIVE_FORMAT_BASE_MASK) != ARCHIVE_FORMAT_ZIP;
}

/// Unpacks the data of the entry `a` is at, the image `shown`, into `out`:
/// its declared size, or where none is declared as far as one byte beyond
/// the largest image. Damaged data leave what came before the damage.
Status unpackEntry(archive* a, archive_entry* entry, const std::string& shown,
                   std::vector<uint8_t>& out) {
  using Code = Status::Code;
  out.clear();
  const Status tooLarge(Code::TooLarge, "the packed file is refused: its image " + shown +
                                            " would unpack to more than " +
                                            megabytes(platform::kMaxPackedImageBytes));
  const bool declared = archive_entry_size_is_set(entry) != 0;
  const int64_t size = declared ? archive_entry_size(entry) : -1;
  if (size > static_cast<int64_t>(platform::kMaxPackedImageBytes)) return tooLarge;
  const size_t want = declared ? static_cast<size_t>(std::max<int64_t>(size, 0))
                               : platform::kMaxPackedImageBytes + 1;
  out.resize(want);
  size_t got = 0;
  while (got < want) {
    la_ssize_t k = archive_read_data(a, out.data() + got, std::min<size_t>(want - got, 65536));
    if (k < 0) {
      out.resize(got);  // what came before the damage, for whoever can use it
      return Status(Code::Corrupt,
                    "the image " + shown + " cannot be unpacked: " + archiveError(a));
    }
    if (k == 0) break;  // the data end before the declared size
    got += static_cast<size_t>(k);
  }
  out.resize(got);
  if (got > platform::kMaxPackedImageBytes) {
    out.clear();
    return tooLarge;
  }
  return Status();
}

}  // namespace

PackedListing listPackedImages(platform::ByteSource& file, const std::string& fileName,
                               size_t keepBytes, const platform::UnpackedImageSink& keep) {
  PackedListing listing;
  size_t kept = 0;
  OpenArchive a = openPacked(file, listing.refusal);
  if (!a) return listing;
  archive_entry* entry = nullptr;
  size_t entries = 0;
  uint64_t declared = 0;
  int r;
  while ((r = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
    if (++entries > platform::kMaxPackedEntries) {
      listing.refusal = "the packed file is refused: it holds more than " +
                        std::to_string(platform::kMaxPackedEntries) + " files";
      break;
    }
    const bool single = compressedSingleFile(a.get());
    if (single && !rawIsCompressed(a.get())) {
      listing.refusal = "the packed file cannot be read: it is not a zip, 7z, tar or gzip file";
      break;
    }
    if (archive_entry_filetype(entry) != AE_IFREG) continue;
    const char* raw = archive_entry_pathname(entry);
    std::string name = single ? compressedMemberName(fileName) : std::string(raw ? raw : "");
    int64_t size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : -1;
    if (size > 0) declared += static_cast<uint64_t>(size);
    if (declared > platform::kMaxPackedTotalBytes) {
      listing.refusal = "the packed file is refused: it would unpack to more than " +
                        megabytes(platform::kMaxPackedTotalBytes);
      break;
    }
    // An image is a member with an image file's name; packed files inside
    // are not unpacked.
    if (!single &&
        (!platform::isDiskImageName(baseName(name)) || platform::isPackedImageName(name)))
      continue;
    if (size > static_cast<int64_t>(platform::kMaxPackedImageBytes)) {
      listing.refusal = "the packed file is refused: its image " + baseName(name) +
                        " would unpack to more than " + megabytes(platform::kMaxPackedImageBytes);
      break;
    }
    if (listing.images.size() >= platform::kMaxPackedImages) {
      listing.refusal = "the packed file is refused: it holds more than " +
                        std::to_string(platform::kMaxPackedImages) + " disk images";
      break;
    }
    listing.images.push_back({name, entries - 1});
    listing.readFromStart = readFromItsStart(a.get());
    // Met on the way, kept for when it is read.
    const size_t room = size >= 0 ? static_cast<size_t>(size) : platform::kMaxPackedImageBytes;
    if (keep && readFromItsStart(a.get()) && kept + room <= keepBytes) {
      std::vector<uint8_t> bytes;
      Status unpacked = unpackEntry(a.get(), entry, baseName(name), bytes);
      kept += bytes.size();
      keep(entries - 1, unpacked, std::move(bytes));
    }
  }
  if (listing.refusal.empty() && r != ARCHIVE_EOF && r != ARCHIVE_OK && r != ARCHIVE_WARN) {
    listing.refusal = "the packed file is damaged: " + archiveError(a.get());
  }
  if (!listing.refusal.empty()) {
    listing.images.clear();
    return listing;
  }
  std::stable_sort(listing.images.begin(), listing.images.end(),
                   [](const PackedMember& x, const PackedMember& y) { return x.name < y.name; });
  return listing;
}

Status unpackImage(platform::ByteSource& file, const std::string& fileName,
                   const PackedMember& member, std::vector<uint8_t>& out) {
  using Code = Status::Code;
  out.clear();
  std::string problem;
  OpenArchive a = openPacked(file, problem);
  if (!a) return Status(Code::Corrupt, problem);
  const std::string shown = baseName(member.name);
  const Status gone(Code::Corrupt, "the image " + shown + " is no longer in the packed file");
  archive_entry* entry = nullptr;
  for (size_t i = 0;; ++i) {
    int r = archive_read_next_header(a.get(), &entry);
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
      return r == ARCHIVE_EOF
                 ? gone
                 : Status(Code::Corrupt, "the packed file is damaged: " + archiveError(a.get()));
    }
    if (i == member.index) break;
    if (i >= platform::kMaxPackedEntries) return gone;
  }
  const bool single = compressedSingleFile(a.get());
  const char* raw = archive_entry_pathname(entry);
  std::string name = single ? compressedMemberName(fileName) : std::string(raw ? raw : "");
  if (name != member.name || (single && !rawIsCompressed(a.get()))) return gone;
  return unpackEntry(a.get(), entry, shown, out);
}

void unpackImages(platform::ByteSource& file, const std::string& fileName,
                  const std::vector<PackedMember>& members, size_t keepBytes,
                  const platform::UnpackedImageSink& keep) {
  if (members.empty()) return;
  std::string problem;
  OpenArchive a = openPacked(file, problem);
  auto fail = [&](size_t from, const Status& why) {
    for (size_t j = from; j < members.size(); ++j) keep(members[j].index, why, {});
  };
  if (!a) return fail(0, Status(Status::Code::Corrupt, problem));
  size_t next = 0, kept = 0;
  archive_entry* entry = nullptr;
  for (size_t i = 0; next < members.size() && (next == 0 || kept <= keepBytes); ++i) {
    int r = archive_read_next_header(a.get(), &entry);
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
      return fail(
          next, Status(Status::Code::Corrupt,
                       r == ARCHIVE_EOF ? "the image " + baseName(members[next].name) +
                                              " is no longer in the packed file"
                                        : "the packed file is damaged: " + archiveError(a.get())));
    }
    if (i != members[next].index) continue;
    const PackedMember& member = members[next++];
    const bool single = compressedSingleFile(a.get());
    const char* raw = archive_entry_pathname(entry);
    std::string name = single ? compressedMemberName(fileName) : std::string(raw ? raw : "");
    std::vector<uint8_t> bytes;
    Status unpacked = name == member.name
                          ? unpackEntry(a.get(), entry, baseName(member.name), bytes)
                          : Status(Status::Code::Corrupt, "the image " + baseName(member.name) +
                                                              " is no longer in the packed file");
    kept += bytes.size();
    keep(member.index, unpacked, std::move(bytes));
  }
}

}  // namespace decoding