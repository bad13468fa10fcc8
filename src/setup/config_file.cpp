#include "setup/config_file.h"

#include <cstring>
#include <memory>

#include "catalogue/temporary_name.h"
#include "catalogue/text_lines.h"
#include "platform/byte_view.h"
#include "platform/screen_code.h"
#include "program/program.h"
#include "setup/colors.h"
#include "setup/size_limits.h"

namespace setup {

namespace {

using platform::kBell;
constexpr uint16_t kEndMark = 65535;

/// Reads the items of the file; every method is false at end of file or on
/// an end-of-file mark (word 65535, flag byte 255).
class ItemReader {
 public:
  explicit ItemReader(platform::File& in) : in_(in) {}

  bool word(uint16_t& out) {
    int low = in_.getByte();
    if (low < 0) return false;
    int high = in_.getByte();
    if (high < 0) return false;
    const unsigned char two[2] = {static_cast<unsigned char>(low),
                                  static_cast<unsigned char>(high)};
    uint16_t value = platform::loadLe16(two);
    if (value == kEndMark) return false;
    out = value;
    return true;
  }

  bool word(int16_t& out) {
    uint16_t value = 0;
    if (!word(value)) return false;
    out = static_cast<int16_t>(value);
    return true;
  }

  bool flag(int16_t& out) {
    int c = in_.getByte();
    if (c < 0 || c == 255) return false;
    out = c == 'Y' ? 1 : 0;
    return true;
  }

  /// A text line into a field buffer of N bytes (N - 1 characters at most).
  template <size_t N>
  bool line(std::array<char, N>& field) {
    char buffer[N];
    if (!catalogue::readStoredLine(buffer, static_cast<uint16_t>(N), in_)) return false;
    std::memcpy(field.data(), buffer, N);
    return true;
  }

  /// Reads and forgets one text line as a buffer of `n` bytes would take it.
  bool skipLine(uint16_t n) {
    char buffer[32];
    return catalogue::readStoredLine(buffer, n, in_);
  }

  /// The colour block: nine words (attributes, foregrounds, backgrounds of
  /// the three message types). A word out of its range (an attribute 0 to 4,
  /// a colour 0 to 7) gives its field the start-up colour, so the attribute
  /// table is never read past its end; a short block changes nothing.
  bool colors(config::ConfigRecord& cfg) {
    unsigned char bytes[18];
    if (in_.read(bytes, sizeof bytes) != sizeof bytes) return false;
    std::array<int16_t, 3>* fields[3] = {&cfg.colorAttr, &cfg.colorFore, &cfg.colorBack};
    const std::array<int16_t, 3>* defaults[3] = {
        &config::kDefaultColorAttr, &config::kDefaultColorFore, &config::kDefaultColorBack};
    for (size_t part = 0; part < 3; ++part) {
      uint16_t highest = part == 0 ? config::kMaxAttribute : config::kMaxColor;
      for (size_t i = 0; i < 3; ++i) {
        size_t at = 2 * (3 * part + i);
        uint16_t v = platform::loadLe16(bytes + at);
        (*fields[part])[i] = v <= highest ? static_cast<int16_t>(v) : (*defaults[part])[i];
      }
    }
    return true;
  }

 private:
  platform::File& in_;
};

void clearExceptions(config::ConfigRecord& cfg) {
  cfg.exceptionCount = 0;
  for (auto& name : cfg.exceptionName) name.fill(0);
  for (auto& ext : cfg.exceptionExt) ext.fill(0);
}

/// Reads every item after the magic line, storing each as soon as it is read.
/// False at the first item that cannot be read.
bool readItems(program::Program& p, ItemReader& r) {
  config::ConfigRecord& c = p.cfg;
  if (!r.word(c.maxFiles) || !r.word(c.maxDisks) || !r.word(c.maxSubdirs)) return false;
  // A hand-made file may hold limits the tables cannot take (no room for
  // the root entry, more than the largest table).
  keepLimitsInRange(c);
  if (!r.flag(c.expertMode)) return false;
  if (!r.word(c.printerWidth) || !r.word(c.printerLines)) return false;
  for (int16_t* f :
       {&c.makeBakFiles, &c.oneLine, &c.pauseAtPageEnd, &c.printSize, &c.printDate, &c.printTime,
        &c.printSeconds, &c.printVolume, &c.printSubdir, &c.printComment, &c.printCategory}) {
    if (!r.flag(*f)) return false;
  }
  if (!r.line(c.indexRoot[0]) || !r.line(c.indexPattern[0])) return false;

  clearExceptions(c);
  uint16_t count = 0;
  if (!r.word(count)) return false;
  // A count above the table's 20 entries is never written by this program:
  // the first 20 entries are kept and the surplus pairs of lines are read
  // past, so that the items after them are still found.
  for (uint16_t i = 0; i < count; ++i) {
    if (i < config::kMaxExceptions) {
      std::array<char, 9> name{};
      std::array<char, 4> ext{};
      if (!r.line(name) || !r.line(ext)) return false;
      c.exceptionName[i] = name;
      c.exceptionExt[i] = ext;
      c.exceptionCount = static_cast<uint16_t>(i + 1);
    } else if (!r.skipLine(9) || !r.skipLine(4)) {
      return false;
    }
  }
  for (auto& category : c.categories) {
    if (!r.line(category)) return false;
  }
  for (int16_t* f :
       {&c.extractArc, &c.printArcName, &c.flagDuplicates, &c.truncateLines, &c.ibmPfLayout}) {
    if (!r.flag(*f)) return false;
  }
  if (!r.colors(c)) return false;
  buildColors(p);
  return r.line(c.indexRoot[1]) && r.line(c.indexPattern[1]);
}

/// Writes the items of the file; after the first failure every call is false.
class ItemWriter {
 public:
  explicit ItemWriter(platform::File& out) : out_(out) {}
  bool ok() const { return ok_; }

  void word(uint16_t value) {
    if (!ok_) return;
    if (value == kEndMark) {
      ok_ = false;
      return;
    }
    unsigned char bytes[2];
    platform::storeLe16(bytes, value);
    ok_ = out_.writeBytes(reinterpret_cast<const char*>(bytes), 2);
  }
  void word(int16_t value) { word(static_cast<uint16_t>(value)); }

  void flag(int16_t value) {
    if (!ok_) return;
    char c = value ? 'Y' : 'N';
    ok_ = out_.writeBytes(&c, 1);
  }

  void line(const char* text) {
    if (ok_) ok_ = catalogue::writeLine(text, out_);
  }

  void colors(const config::ConfigRecord& cfg) {
    if (!ok_) return;
    unsigned char bytes[18];
    for (size_t i = 0; i < 3; ++i) {
      for (size_t part = 0; part < 3; ++part) {
        const auto& field = part == 0 ? cfg.colorAttr : part == 1 ? cfg.colorFore : cfg.colorBack;
        platform::storeLe16(bytes + 2 * (3 * part + i), static_cast<uint16_t>(field[i]));
      }
    }
    ok_ = out_.writeBytes(reinterpret_cast<const char*>(bytes), sizeof bytes);
  }

 private:
  platform::File& out_;
  bool ok_ = true;
};

void writeItems(const config::ConfigRecord& c, ItemWriter& w) {
  w.line(kConfigMagic);
  w.word(c.maxFiles);
  w.word(c.maxDisks);
  w.word(c.maxSubdirs);
  w.flag(c.expertMode);
  w.word(c.printerWidth);
  w.word(c.printerLines);
  for (int16_t f :
       {c.makeBakFiles, c.oneLine, c.pauseAtPageEnd, c.printSize, c.printDate, c.printTime,
        c.printSeconds, c.printVolume, c.printSubdir, c.printComment, c.printCategory}) {
    w.flag(f);
  }
  w.line(c.indexRoot[0].data());
  w.line(c.indexPattern[0].data());
  uint16_t count =
      c.exceptionCount < config::kMaxExceptions ? c.exceptionCount : config::kMaxExceptions;
  w.word(count);
  for (uint16_t i = 0; i < count; ++i) {
    w.line(c.exceptionName[i].data());
    w.line(c.exceptionExt[i].data());
  }
  for (const auto& category : c.categories) w.line(category.data());
  for (int16_t f :
       {c.extractArc, c.printArcName, c.flagDuplicates, c.truncateLines, c.ibmPfLayout}) {
    w.flag(f);
  }
  w.colors(c);
  w.line(c.indexRoot[1].data());
  w.line(c.indexPattern[1].data());
}

}  // namespace

bool readConfiguration(program::Program& p, const std::string& fileName) {
  const char* name = fileName.c_str();
  p.os.resetDisks();
  std::unique_ptr<platform::File> in = p.os.open(fileName, platform::OpenMode::Read);
  if (!in) {
    p.con.printf("Configuration file %s not found, configuration unchanged\n", name);
    return false;
  }
  ItemReader reader(*in);
  char magic[10];
  bool ok = catalogue::readStoredLine(magic, sizeof magic, *in);
  if (ok && std::strncmp(magic, kConfigMagic, 8) != 0) {
    p.con.printf("%c%s is not a DRAVENTO configuration file!\n", kBell, name);
    ok = false;
  }
  if (ok) ok = readItems(p, reader);
  in->close();
  if (!ok) {
    p.con.printf("%c\nError reading configuration file %s,\n", kBell, name);
    p.con.printf("possibly created by a previous version of DRAVENTO?\n");
    return false;
  }
  p.con.printf("Configuration initialized from file %s\n", name);
  return true;
}

void writeConfiguration(program::Program& p, const std::string& fileName) {
  p.os.resetDisks();
  // Written to a scratch file beside the old one, made to last and closed,
  // then moved over it in one step: the old file stays whole until then.
  catalogue::removeLeftoverScratch(p.os, fileName);
  std::optional<catalogue::ScratchFile> scratch = catalogue::createScratchBeside(p.os, fileName);
  auto cannotOpen = [&] {
    p.con.printf("%cUnable to open %s, configuration info not saved\n", kBell, fileName.c_str());
  };
  if (!scratch) return cannotOpen();
  platform::File& out = *scratch->file;
  ItemWriter writer(out);
  writeItems(p.cfg, writer);
  // A full disk may show only when the last buffer goes out.
  bool written = writer.ok() && out.sync();
  if (!out.close() || !written) {
    p.con.printf("%cError writing configuration file\n", kBell);
    p.os.removeFile(scratch->name);
    return;
  }
  if (!p.os.replaceFile(scratch->name, fileName)) {
    p.os.removeFile(scratch->name);
    return cannotOpen();
  }
  p.os.syncDirectory(fileName);
}

}  // namespace setup
