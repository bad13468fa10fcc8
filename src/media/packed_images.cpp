#include "media/packed_images.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/disk_image_kind.h"

namespace media {

namespace {

using ArchivePtr = std::unique_ptr<archive, decltype(&archive_read_free)>;

/// Where libarchive reads a packed file from: the held file, at offsets of
/// its own, so that several readings of one file never disturb each other.
struct ArchiveInput {
  std::shared_ptr<platform::ImageFile> file;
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
OpenArchive openPacked(const std::shared_ptr<platform::ImageFile>& file, std::string& problem) {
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
  opened.input->file = file;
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

}  // namespace

PackedListing listPackedImages(platform::MediaHost& host, const std::string& path) {
  std::shared_ptr<platform::ImageFile> file;
  platform::Status opened = host.openImage(path, true, file);
  if (!opened.ok()) {
    PackedListing listing;
    listing.refusal = "the packed file cannot be read: " + opened.message();
    return listing;
  }
  return listPackedImages(file);
}

PackedListing listPackedImages(const std::shared_ptr<platform::ImageFile>& file) {
  PackedListing listing;
  OpenArchive a = openPacked(file, listing.refusal);
  if (!a) return listing;
  archive_entry* entry = nullptr;
  size_t entries = 0;
  uint64_t declared = 0;
  int r;
  while ((r = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
    if (++entries > kMaxPackedEntries) {
      listing.refusal = "the packed file is refused: it holds more than " +
                        std::to_string(kMaxPackedEntries) + " files";
      break;
    }
    const bool single = compressedSingleFile(a.get());
    if (single && !rawIsCompressed(a.get())) {
      listing.refusal = "the packed file cannot be read: it is not a zip, 7z, tar or gzip file";
      break;
    }
    if (archive_entry_filetype(entry) != AE_IFREG) continue;
    const char* raw = archive_entry_pathname(entry);
    std::string name = single ? compressedMemberName(file->name()) : std::string(raw ? raw : "");
    int64_t size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : -1;
    if (size > 0) declared += static_cast<uint64_t>(size);
    if (declared > kMaxPackedTotalBytes) {
      listing.refusal = "the packed file is refused: it would unpack to more than " +
                        megabytes(kMaxPackedTotalBytes);
      break;
    }
    // An image is a member with an image file's name; packed files inside
    // are not unpacked.
    if (!single &&
        (!platform::isDiskImageName(baseName(name)) || platform::isPackedImageName(name)))
      continue;
    if (size > static_cast<int64_t>(kMaxPackedImageBytes)) {
      listing.refusal = "the packed file is refused: its image " + baseName(name) +
                        " would unpack to more than " + megabytes(kMaxPackedImageBytes);
      break;
    }
    if (listing.images.size() >= kMaxPackedImages) {
      listing.refusal = "the packed file is refused: it holds more than " +
                        std::to_string(kMaxPackedImages) + " disk images";
      break;
    }
    listing.images.push_back({name, entries - 1});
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

struct PackedImageReader::Archive {
  OpenArchive a;
};

PackedImageReader::~PackedImageReader() = default;

platform::Status PackedImageReader::open(const std::shared_ptr<platform::ImageFile>& file,
                                         const PackedMember& member,
                                         std::unique_ptr<PackedImageReader>& out) {
  using Code = platform::Status::Code;
  out.reset();
  std::string problem;
  OpenArchive a = openPacked(file, problem);
  if (!a) return platform::Status(Code::Corrupt, problem);
  const std::string shown = baseName(member.name);
  archive_entry* entry = nullptr;
  for (size_t i = 0;; ++i) {
    int r = archive_read_next_header(a.get(), &entry);
    if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
      return platform::Status(Code::Corrupt,
                              r == ARCHIVE_EOF
                                  ? "the image " + shown + " is no longer in the packed file"
                                  : "the packed file is damaged: " + archiveError(a.get()));
    }
    if (i == member.index) break;
    if (i >= kMaxPackedEntries) {
      return platform::Status(Code::Corrupt,
                              "the image " + shown + " is no longer in the packed file");
    }
  }
  const bool single = compressedSingleFile(a.get());
  const char* raw = archive_entry_pathname(entry);
  std::string name = single ? compressedMemberName(file->name()) : std::string(raw ? raw : "");
  if (name != member.name || (single && !rawIsCompressed(a.get()))) {
    return platform::Status(Code::Corrupt,
                            "the image " + shown + " is no longer in the packed file");
  }
  const platform::Status tooLarge(Code::TooLarge, "the packed file is refused: its image " + shown +
                                                      " would unpack to more than " +
                                                      megabytes(kMaxPackedImageBytes));
  std::unique_ptr<PackedImageReader> reader(new PackedImageReader);
  reader->archive_ = std::make_unique<Archive>();
  reader->archive_->a = std::move(a);
  reader->shown_ = shown;
  const bool declared = archive_entry_size_is_set(entry) != 0;
  int64_t size = declared ? archive_entry_size(entry) : static_cast<int64_t>(kMaxPackedImageBytes);
  if (size < 0 || size > static_cast<int64_t>(kMaxPackedImageBytes)) return tooLarge;
  reader->size_ = static_cast<size_t>(size);
  reader->bytes_.reset(new uint8_t[reader->size_ + 1]);
  if (!declared) {
    // Nothing says how large it is: unpack it whole now, one byte beyond
    // the limit telling an image that is too large.
    reader->size_ += 1;
    if (platform::Status unpacked = reader->unpackTo(reader->size_); !unpacked.ok()) {
      return unpacked;
    }
    if (reader->unpacked_ > kMaxPackedImageBytes) return tooLarge;
    reader->size_ = reader->unpacked_;
  }
  out = std::move(reader);
  return platform::Status();
}

platform::Status PackedImageReader::unpackTo(size_t end) {
  end = std::min(end, size_);
  while (unpacked_ < end && !failed_) {
    // In steps, so that what is unpacked is what was asked for.
    size_t step = std::min(size_ - unpacked_, std::max<size_t>(end - unpacked_, 32768));
    la_ssize_t k = archive_read_data(archive_->a.get(), bytes_.get() + unpacked_, step);
    if (k < 0) {
      failed_ = true;
      failure_ = "the image " + shown_ + " cannot be unpacked: " + archiveError(archive_->a.get());
    }
    if (k <= 0) break;  // (0: the data end before the declared size)
    unpacked_ += static_cast<size_t>(k);
  }
  if (failed_) return platform::Status(platform::Status::Code::Corrupt, failure_);
  return platform::Status();
}

}  // namespace media
