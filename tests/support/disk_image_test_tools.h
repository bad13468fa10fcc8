#pragma once
// Helpers for the tests of image files in other shapes than raw: making a
// populated floppy with mkfs.fat and mtools, converting it with libdsk's own
// dsktrans, packing it with zip, 7z and gzip, and writing the two shapes no
// tool here makes: ApriDisk (dsktrans crashes writing it) and TeleDisk with
// advanced compression (which only TeleDisk itself writes).

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "support/fat_test_tools.h"

namespace disk_image_test {

using fat_test::q;
using fat_test::run;

/// True when dsktrans (libdsk-utils) is installed.
inline bool haveDsktrans() { return run("command -v dsktrans"); }

/// Converts the raw image `raw` to libdsk's `type` ("imd", "tele", ...).
inline bool dsktrans(const std::string& raw, const std::string& out, const std::string& type) {
  return run("dsktrans -itype raw -otype " + type + " " + q(raw) + " " + q(out));
}

/// Converts any image libdsk reads (of `type`) back to raw.
inline bool dsktransToRaw(const std::string& in, const std::string& type, const std::string& raw) {
  return run("dsktrans -itype " + type + " -otype raw " + q(in) + " " + q(raw));
}

inline std::vector<uint8_t> readBytes(const std::string& path) {
  std::string s = fat_test::readHostFile(path);
  return std::vector<uint8_t>(s.begin(), s.end());
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  fat_test::writeHostFile(path, std::string(bytes.begin(), bytes.end()));
}

/// The disk layout of a raw PC floppy image, from its size.
struct PcLayout {
  unsigned cylinders, heads, sectors;
};

inline PcLayout pcLayout(size_t bytes) {
  switch (bytes / 1024) {
    case 160:
      return {40, 1, 8};
    case 180:
      return {40, 1, 9};
    case 320:
      return {40, 2, 8};
    case 360:
      return {40, 2, 9};
    case 720:
      return {80, 2, 9};
    case 1200:
      return {80, 2, 15};
    case 2880:
      return {80, 2, 36};
    default:
      return {80, 2, 18};
  }
}

/// Writes the raw image `raw` as an ApriDisk file, leaving out the sectors
/// whose DOS numbers are in `leaveOut`.
inline void writeApriDisk(const std::string& raw, const std::string& out,
                          const std::vector<unsigned>& leaveOut = {}) {
  std::vector<uint8_t> image = readBytes(raw);
  PcLayout l = pcLayout(image.size());
  std::vector<uint8_t> file(128, 0);
  const char magic[] = "ACT Apricot disk image\x1a\x04";
  std::copy(magic, magic + sizeof magic - 1, file.begin());
  auto le = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) file.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  unsigned logical = 0;
  for (unsigned c = 0; c < l.cylinders; ++c) {
    for (unsigned h = 0; h < l.heads; ++h) {
      for (unsigned s = 1; s <= l.sectors; ++s, ++logical) {
        bool skip = false;
        for (unsigned k : leaveOut) skip = skip || k == logical;
        if (skip) continue;
        le(0xE31D0001, 4);
        le(0x9E90, 2);
        le(16, 2);
        le(512, 4);
        file.push_back(static_cast<uint8_t>(h));
        file.push_back(static_cast<uint8_t>(s));
        le(c, 2);
        file.insert(file.end(), image.begin() + logical * 512, image.begin() + (logical + 1) * 512);
      }
    }
  }
  writeBytes(out, file);
}

/// TeleDisk's CRC (polynomial A097h, from 0).
inline uint16_t telediskCrc(const uint8_t* b, size_t n) {
  uint16_t crc = 0;
  for (size_t i = 0; i < n; ++i) {
    crc ^= static_cast<uint16_t>(b[i] << 8);
    for (int k = 0; k < 8; ++k) {
      crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0xA097)
                           : static_cast<uint16_t>(crc << 1);
    }
  }
  return crc;
}

/// The adaptive Huffman coder of LZHUF as TeleDisk's advanced compression
/// uses it (314 symbols), coding every byte as a literal: a valid stream,
/// if not a small one.
class LzhufLiteralCoder {
 public:
  LzhufLiteralCoder() {
    for (int i = 0; i < kChars; ++i) {
      freq_[i] = 1;
      son_[i] = i + kT;
      prnt_[i + kT] = i;
    }
    for (int i = 0, j = kChars; j <= kR; i += 2, ++j) {
      freq_[j] = static_cast<uint16_t>(freq_[i] + freq_[i + 1]);
      son_[j] = i;
      prnt_[i] = prnt_[i + 1] = j;
    }
    freq_[kT] = 0xFFFF;
    prnt_[kR] = 0;
  }

  void put(uint8_t c) {
    std::vector<bool> path;
    int k = prnt_[c + kT];
    do {
      path.push_back(k & 1);
    } while ((k = prnt_[k]) != kR);
    for (size_t i = path.size(); i-- > 0;) bit(path[i]);
    update(c);
  }

  /// The coded bytes, with the padding the decoder needs to reach the end.
  std::vector<uint8_t> finish() {
    while (bits_ != 0) bit(false);
    for (int i = 0; i < 4; ++i) out_.push_back(0);
    return out_;
  }

 private:
  static constexpr int kChars = 314, kT = kChars * 2 - 1, kR = kT - 1;
  static constexpr unsigned kMaxFreq = 0x8000;

  void bit(bool b) {
    acc_ = static_cast<uint8_t>((acc_ << 1) | (b ? 1 : 0));
    if (++bits_ == 8) {
      out_.push_back(acc_);
      bits_ = 0;
      acc_ = 0;
    }
  }

  void reconst() {
    int j = 0;
    for (int i = 0; i < kT; ++i) {
      if (son_[i] >= kT) {
        freq_[j] = static_cast<uint16_t>((freq_[i] + 1) / 2);
        son_[j] = son_[i];
        ++j;
      }
    }
    for (int i = 0, jj = kChars; jj < kT; i += 2, ++jj) {
      unsigned f = freq_[jj] = static_cast<uint16_t>(freq_[i] + freq_[i + 1]);
      int k = jj - 1;
      while (f < freq_[k]) --k;
      ++k;
      for (int m = jj; m > k; --m) {
        freq_[m] = freq_[m - 1];
        son_[m] = son_[m - 1];
      }
      freq_[k] = static_cast<uint16_t>(f);
      son_[k] = i;
    }
    for (int i = 0; i < kT; ++i) {
      int k = son_[i];
      if (k >= kT) {
        prnt_[k] = i;
      } else {
        prnt_[k] = prnt_[k + 1] = i;
      }
    }
  }

  void update(int c) {
    if (freq_[kR] == kMaxFreq) reconst();
    c = prnt_[c + kT];
    do {
      unsigned k = ++freq_[c];
      int l = c + 1;
      if (k > freq_[l]) {
        while (k > freq_[++l]) {
        }
        --l;
        freq_[c] = freq_[l];
        freq_[l] = static_cast<uint16_t>(k);
        int i = son_[c];
        prnt_[i] = l;
        if (i < kT) prnt_[i + 1] = l;
        int j = son_[l];
        son_[l] = i;
        prnt_[j] = c;
        if (j < kT) prnt_[j + 1] = c;
        son_[c] = j;
        c = l;
      }
    } while ((c = prnt_[c]) != 0);
  }

  uint16_t freq_[kT + 1] = {};
  int prnt_[kT + kChars] = {};
  int son_[kT] = {};
  std::vector<uint8_t> out_;
  uint8_t acc_ = 0;
  int bits_ = 0;
};

/// Turns a plain TeleDisk file into one with advanced compression.
inline void compressTeleDisk(const std::string& plain, const std::string& out) {
  std::vector<uint8_t> td = readBytes(plain);
  std::vector<uint8_t> packed(td.begin(), td.begin() + 12);
  packed[0] = 't';
  packed[1] = 'd';
  uint16_t crc = telediskCrc(packed.data(), 10);
  packed[10] = static_cast<uint8_t>(crc & 0xFF);
  packed[11] = static_cast<uint8_t>(crc >> 8);
  LzhufLiteralCoder coder;
  for (size_t i = 12; i < td.size(); ++i) coder.put(td[i]);
  std::vector<uint8_t> body = coder.finish();
  packed.insert(packed.end(), body.begin(), body.end());
  writeBytes(out, packed);
}

/// Offsets in an ImageDisk file: of each track's header, and of each
/// sector's record (its type byte), in file order.
struct ImdLayout {
  std::vector<size_t> tracks;
  std::vector<size_t> sectors;
};

inline ImdLayout imdLayout(const std::vector<uint8_t>& f) {
  ImdLayout l;
  size_t at = 0;
  while (at < f.size() && f[at] != 0x1A) ++at;
  ++at;
  while (at + 5 <= f.size()) {
    l.tracks.push_back(at);
    uint8_t head = f[at + 2], count = f[at + 3], size = f[at + 4];
    at += 5 + count;
    if (head & 0x80) at += count;
    if (head & 0x40) at += count;
    size_t bytes = size_t{128} << size;
    for (unsigned s = 0; s < count && at < f.size(); ++s) {
      l.sectors.push_back(at);
      uint8_t type = f[at++];
      if (type == 0) continue;
      at += (type % 2 == 1) ? bytes : 1;
    }
  }
  return l;
}

/// Makes a labelled 1.44M (or `kilobytes`) floppy image with a small tree:
/// dated files, a hidden and a system file, a read-only one, a long name,
/// a deleted entry and nested subdirectories.
inline bool makePopulatedImage(const fat_test::TempDir& tmp, const std::string& image,
                               unsigned kilobytes = 1440, const char* label = "PRESERVED") {
  std::string m = "-i " + q(image) + " ";
  auto host = [&](const std::string& name, size_t size, char seed, const char* when) {
    std::string bytes;
    for (size_t i = 0; i < size; ++i) bytes += static_cast<char>(seed + (i * 7 + i / 13) % 23);
    fat_test::writeHostFile(tmp / name, bytes);
    return run("touch -d " + q(when) + " " + q(tmp / name));
  };
  return run("mkfs.fat -C -F 12 -f 2 -R 1 -i 1234ABCD -n " + q(label) + " " + q(image) + " " +
             std::to_string(kilobytes)) &&
         host("readme", 1500, 'A', "1995-06-15 13:45:22") &&
         host("tool", 30000, 'a', "1989-02-28 08:01:00") &&
         host("small", 1, 'x', "2007-11-30 23:59:58") &&
         run("mcopy -m " + m + q(tmp / "readme") + " ::README.TXT") &&
         run("mcopy -m " + m + q(tmp / "small") + " ::GONE.TXT") &&
         run("mcopy -m " + m + q(tmp / "tool") + " ::COMMAND.COM") &&
         run("mcopy -m " + m + q(tmp / "small") + " ::HIDDEN.SYS") &&
         run("mcopy -m " + m + q(tmp / "small") + " ::SYSTEM.SYS") &&
         run("mcopy -m " + m + q(tmp / "small") + " ::RDONLY.TXT") &&
         run("mdel " + m + "::GONE.TXT") && run("mattrib " + m + "+h ::HIDDEN.SYS") &&
         run("mattrib " + m + "+s ::SYSTEM.SYS") && run("mattrib " + m + "+r ::RDONLY.TXT") &&
         run("mmd " + m + "::UTIL ::UTIL/SUB ::HIDDIR") && run("mattrib " + m + "+h ::HIDDIR") &&
         run("mcopy -m " + m + q(tmp / "tool") + " ::UTIL/TOOL.COM") &&
         run("mcopy -m " + m + q(tmp / "small") + " " + q("::UTIL/Long file name.txt")) &&
         run("mcopy -m " + m + q(tmp / "readme") + " ::UTIL/SUB/DEEP.DAT") &&
         run("mcopy -m " + m + q(tmp / "small") + " ::HIDDIR/INNER.TXT");
}

/// A shape an image file can be given at test time.
enum class Shape {
  ImageDisk,
  TeleDisk,
  TeleDiskAdvanced,
  CopyQM,
  Cfi,
  Ldbs,
  ApriDisk,
  CpcDsk,
  CpcExtendedDsk,
  Zip,
  SevenZip,
  Gzip,
  Tar
};

/// The file name a shape is given, and the tool it needs ("" for none).
struct ShapeInfo {
  Shape shape;
  const char* name;
  const char* file;
  const char* tool;
};

inline const ShapeInfo kShapes[] = {
    {Shape::ImageDisk, "ImageDisk", "disk.imd", "dsktrans"},
    {Shape::TeleDisk, "TeleDisk", "disk.td0", "dsktrans"},
    {Shape::TeleDiskAdvanced, "TeleDiskAdvanced", "disk.td0", "dsktrans"},
    {Shape::CopyQM, "CopyQM", "disk.cqm", "dsktrans"},
    {Shape::Cfi, "CFI", "disk.cfi", "dsktrans"},
    {Shape::Ldbs, "LDBS", "disk.ldbs", "dsktrans"},
    {Shape::ApriDisk, "ApriDisk", "disk.dsk", ""},
    {Shape::CpcDsk, "CpcDsk", "cpc.dsk", "dsktrans"},
    {Shape::CpcExtendedDsk, "CpcExtendedDsk", "extended.dsk", "dsktrans"},
    {Shape::Zip, "Zip", "disk.zip", "zip"},
    {Shape::SevenZip, "SevenZip", "disk.7z", "7z"},
    {Shape::Gzip, "Gzip", "disk.img.gz", "gzip"},
    {Shape::Tar, "Tar", "disk.tar", "tar"},
};

inline void PrintTo(const ShapeInfo& s, std::ostream* os) { *os << s.name; }

inline bool haveTool(const char* tool) {
  return *tool == 0 || run(std::string("command -v ") + tool);
}

/// Gives the raw image `raw` the shape `shape`, as the file `out` (whose
/// folder may hold other files; packed shapes pack `raw` under its name).
inline bool makeShape(Shape shape, const std::string& raw, const std::string& out) {
  std::string folder = raw.substr(0, raw.find_last_of('/'));
  std::string name = raw.substr(raw.find_last_of('/') + 1);
  switch (shape) {
    case Shape::ImageDisk:
      return dsktrans(raw, out, "imd");
    case Shape::TeleDisk:
      return dsktrans(raw, out, "tele");
    case Shape::TeleDiskAdvanced: {
      if (!dsktrans(raw, out + ".plain", "tele")) return false;
      compressTeleDisk(out + ".plain", out);
      return run("rm -f " + q(out + ".plain"));
    }
    case Shape::CopyQM:
      return dsktrans(raw, out, "copyqm");
    case Shape::Cfi:
      return dsktrans(raw, out, "cfi");
    case Shape::Ldbs:
      return dsktrans(raw, out, "ldbs");
    case Shape::ApriDisk:
      writeApriDisk(raw, out);
      return true;
    case Shape::CpcDsk:
      return dsktrans(raw, out, "dsk");
    case Shape::CpcExtendedDsk:
      return dsktrans(raw, out, "edsk");
    case Shape::Zip:
      return run("cd " + q(folder) + " && zip -q -9 " + q(out) + " " + q(name));
    case Shape::SevenZip:
      return run("cd " + q(folder) + " && 7z a -bd " + q(out) + " " + q(name));
    case Shape::Gzip:
      return run("gzip -9 -c " + q(raw) + " > " + q(out));
    case Shape::Tar:
      return run("cd " + q(folder) + " && tar cf " + q(out) + " " + q(name));
  }
  return false;
}

}  // namespace disk_image_test
