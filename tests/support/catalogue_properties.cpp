/*
 * Checks that the catalogue codec loses nothing, from two directions. checkDecodeEncode starts
 * from raw bytes: it decodes them, encodes the result, decodes that again and compares.
 * checkEncodeDecode starts from a catalogue it draws from the bytes, so even input that decode
 * would reject reaches the encoder. Both compare with difference, whose first finding becomes part
 * of the returned message; an empty optional means the property holds.
 */
#include "support/catalogue_properties.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "catalogue/catalogue_codec.h"
#include "catalogue/storable_text.h"

namespace testing_support {

namespace {

using catalogue::Catalogue;
using catalogue::FileEntry;
using catalogue::TextId;

/// Limits large enough for whatever the properties draw or read.
constexpr catalogue::CatalogueLimits kLimits{2000, 200, 400};

// Keeps a failure message readable whatever the text holds: a quote, a backslash or a byte outside
// printable ASCII becomes two hex digits, so a line feed shows as \x0a.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      const char* hex = "0123456789abcdef";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out + "\"";
}

// Each id is looked up in its own catalogue, so the two may number the same text differently.
// Presence is compared first: a missing text and an empty one count as different.
std::optional<std::string> textDifference(const Catalogue& a, TextId x, const Catalogue& b,
                                          TextId y, const std::string& what) {
  if (x.present() != y.present()) return what + (x.present() ? " lost" : " appeared");
  if (a.text(x) != b.text(y))
    return what + " " + quoted(a.text(x)) + " became " + quoted(b.text(y));
  return std::nullopt;
}

/// Draws values from fuzz bytes; zeros once they run out.
class Draw {
 public:
  explicit Draw(std::string_view bytes) : bytes_(bytes) {}
  uint8_t byte() { return at_ < bytes_.size() ? static_cast<uint8_t>(bytes_[at_++]) : 0; }
  uint16_t word() { return static_cast<uint16_t>(byte() | (byte() << 8)); }
  uint32_t dword() { return word() | (static_cast<uint32_t>(word()) << 16); }
  /// A number below `n` (n > 0).
  uint16_t below(unsigned n) { return static_cast<uint16_t>(word() % n); }
  /// Bytes of any kind, as many as the next byte says (often more than a
  /// text line holds).
  std::string text() {
    // An even count up to 510. The loop stops where the input ends, so a count of 200 with 30
    // bytes left gives 30 bytes, without zeros to fill it.
    const size_t n = byte() * 2u;
    std::string out;
    for (size_t i = 0; i < n && at_ < bytes_.size(); ++i) out += static_cast<char>(byte());
    return out;
  }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

}  // namespace

std::optional<std::string> difference(const Catalogue& a, const Catalogue& b) {
  // Must come first: the loops below index b by a's counts.
  if (a.volumeCount() != b.volumeCount() || a.dirCount() != b.dirCount() ||
      a.fileCount() != b.fileCount()) {
    return "the counts differ";
  }
  for (uint16_t i = 0; i < a.volumeCount(); ++i) {
    const catalogue::VolumeEntry &x = a.volume(i), &y = b.volume(i);
    if (std::memcmp(x.name, y.name, sizeof x.name) != 0 || x.totalBytes != y.totalBytes ||
        x.freeBytes != y.freeBytes || x.fileCount != y.fileCount || x.dirCount != y.dirCount ||
        x.indexedDate != y.indexedDate || x.bootable != y.bootable) {
      return "volume " + std::to_string(i) + " differs";
    }
  }
  for (uint16_t i = 0; i < a.dirCount(); ++i) {
    if (a.dirs[i].volume != b.dirs[i].volume) return "the volume of dir " + std::to_string(i);
    if (auto d = textDifference(a, a.dirs[i].path, b, b.dirs[i].path, "dir " + std::to_string(i)))
      return d;
  }
  for (uint16_t i = 0; i < a.fileCount(); ++i) {
    const FileEntry &x = a.file(i), &y = b.file(i);
    if (std::memcmp(x.name, y.name, sizeof x.name) != 0 ||
        std::memcmp(x.ext, y.ext, sizeof x.ext) != 0 || x.date != y.date || x.time != y.time ||
        x.size != y.size || x.volume != y.volume || x.dir != y.dir) {
      return "the fields of file " + std::to_string(i) + " differ";
    }
    const std::string what = "file " + std::to_string(i);
    if (auto d = textDifference(a, x.comment, b, y.comment, what + "'s comment")) return d;
    if (auto d = textDifference(a, x.category, b, y.category, what + "'s category")) return d;
  }
  if (a.order != b.order) return "the order differs";
  return std::nullopt;
}

std::optional<std::string> checkDecodeEncode(std::string_view bytes) {
  Catalogue first;
  catalogue::allocateCatalogue(first, kLimits.maxFiles, kLimits.maxDisks, kLimits.maxSubdirs);
  if (catalogue::decode(bytes, kLimits, first).outcome != catalogue::LoadOutcome::Loaded) {
    if (first.volumeCount() != 0 || first.fileCount() != 0 || first.dirCount() != 1 ||
        std::string_view(catalogue::dirPath(first, 0)) != "Root") {
      return "a failed load left more than entry 0";
    }
    return std::nullopt;
  }
  catalogue::assertIndexesInRange(first);
  const std::string written = catalogue::encode(first);
  Catalogue second;
  catalogue::allocateCatalogue(second, kLimits.maxFiles, kLimits.maxDisks, kLimits.maxSubdirs);
  if (catalogue::decode(written, kLimits, second).outcome != catalogue::LoadOutcome::Loaded) {
    return "what encode wrote does not load";
  }
  if (auto d = difference(first, second)) return "decode(encode(c)) is not c: " + *d;
  // Compares bytes, so it also catches output that varies in something difference does not look
  // at.
  if (catalogue::encode(second) != written) return "encoding it again gives other bytes";
  return std::nullopt;
}

std::optional<std::string> checkEncodeDecode(std::string_view bytes) {
  Draw draw(bytes);
  Catalogue cat;
  // The draws below stay inside these limits: at most 8 disks, 15 subdirectories and 63 files.
  catalogue::allocateCatalogue(cat, kLimits.maxFiles, kLimits.maxDisks, kLimits.maxSubdirs);
  std::vector<std::string> drawnPaths, drawnComments, drawnCategories;

  // At least one disk, since below(volumes) divides by this number.
  const uint16_t volumes = static_cast<uint16_t>(1 + draw.below(8));
  for (uint16_t i = 0; i < volumes; ++i) {
    catalogue::VolumeEntry v;
    for (size_t k = 0; k < 11; ++k) v.name[k] = static_cast<char>(draw.byte());
    v.totalBytes = draw.dword();
    v.freeBytes = draw.dword();
    v.fileCount = draw.word();
    v.dirCount = draw.word();
    v.indexedDate = draw.word();
    v.bootable = static_cast<char>(draw.byte());
    cat.volumes.push_back(v);
  }
  // May be 0. Entry 0 already exists, so drawnPaths[i] belongs to cat.dirs[i + 1].
  const uint16_t dirs = draw.below(16);
  for (uint16_t i = 0; i < dirs; ++i) {
    drawnPaths.push_back(draw.text());
    cat.appendSubdirectory(draw.below(volumes), drawnPaths.back());
  }
  const uint16_t files = draw.below(64);
  // Numbers of the files drawn so far that are not ARC members. Only these can hold members, so a
  // member never lies inside another.
  std::vector<uint16_t> archives;
  for (uint16_t i = 0; i < files; ++i) {
    FileEntry f;
    for (size_t k = 0; k + 1 < sizeof f.name; ++k) f.name[k] = static_cast<char>(draw.byte());
    for (size_t k = 0; k + 1 < sizeof f.ext; ++k) f.ext[k] = static_cast<char>(draw.byte());
    f.date = draw.word();
    f.time = draw.word();
    f.size = draw.dword();
    const uint8_t kind = draw.byte();
    // A kind divisible by 4 makes a member once there is a file to hold it, so file 0 is never
    // one. A member's dir is the holding file's number, and its volume is the holder's disk with
    // the ARC_MEMBER bit set: a holder on disk 2 gives 2 | ARC_MEMBER.
    if (!archives.empty() && kind % 4 == 0) {
      f.dir = archives[draw.below(static_cast<unsigned>(archives.size()))];
      f.volume = static_cast<uint16_t>(cat.file(f.dir).volumeIndex() | catalogue::ARC_MEMBER);
    } else {
      f.volume = draw.below(volumes);
      f.dir = draw.below(cat.dirCount());
      archives.push_back(i);
    }
    const uint8_t texts = draw.byte();
    // Both texts are drawn and stored whether used or not, so that index i in the vectors stays
    // the number of the file.
    drawnComments.push_back(draw.text());
    drawnCategories.push_back(draw.text());
    // Bit 0 asks for a comment and bit 1 for a category: 2 gives only a category, 4 gives neither.
    if (texts & 1) f.comment = cat.addText(drawnComments.back());
    if (texts & 2) f.category = cat.addText(drawnCategories.back());
    cat.appendFile(f);
  }
  Catalogue back;
  catalogue::allocateCatalogue(back, kLimits.maxFiles, kLimits.maxDisks, kLimits.maxSubdirs);
  const catalogue::LoadResult r = catalogue::decode(catalogue::encode(cat), kLimits, back);
  if (r.outcome != catalogue::LoadOutcome::Loaded) return "a drawn catalogue does not load";
  if (auto d = difference(cat, back)) return "decode(encode(c)) is not c: " + *d;
  // The comparison above would pass if cat itself had stored a text wrongly, so the texts read
  // back are also held against what was drawn.
  for (uint16_t i = 0; i < dirs; ++i) {
    if (back.text(back.dirs[i + 1u].path) != catalogue::storableText(drawnPaths[i]))
      return "dir " + std::to_string(i + 1) + " is not the drawn path made storable";
  }
  for (uint16_t i = 0; i < files; ++i) {
    const FileEntry& f = back.file(i);
    // An absent comment is skipped here; one lost on the way was already reported by difference.
    if (f.comment && back.text(f.comment) != catalogue::storableText(drawnComments[i]))
      return "file " + std::to_string(i) + "'s comment is not the drawn one made storable";
    if (f.category && back.text(f.category) != catalogue::storableText(drawnCategories[i]))
      return "file " + std::to_string(i) + "'s category is not the drawn one made storable";
  }
  return std::nullopt;
}

}  // namespace testing_support
