#include "setup/config_file.h"

#include <cstring>
#include <memory>

#include "catalogue/safe_save.h"
#include "platform/byte_cursor.h"
#include "platform/byte_view.h"
#include "platform/file_contents.h"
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
  explicit ItemReader(platform::ByteCursor& in) : in_(in) {}

  bool word(uint16_t& out) {
    uint16_t value = 0;
    if (!in_.word(value) || value == kEndMark) return false;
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
    uint8_t c = 0;
    if (!in_.byte(c) || c == 255) return false;
    out = c == 'Y' ? 1 : 0;
    return true;
  }

  /// A text line into a field buffer of N bytes (N - 1 characters at most).
  template <size_t N>
  bool line(std::array<char, N>& field) {
    std::string_view text;
    if (!lineOf(N, text)) return false;
    field.fill(0);
    std::memcpy(field.data(), text.data(), text.size());
    return true;
  }

  /// Reads and forgets one text line as a buffer of `n` bytes would take it.
  bool skipLine(size_t n) {
    std::string_view text;
    return lineOf(n, text);
  }

  /// A text line as a buffer of `n` bytes takes it: every byte as it is,
  /// up to the line feed (which is passed over); a line of `n` bytes or
  /// more gives its first n - 1 and leaves what follows the n-th for the
  /// next item. False when the file ends before either.
  bool lineOf(size_t n, std::string_view& text) {
    const size_t lf = in_.findLineFeed(n);
    std::string_view taken;
    if (lf != std::string_view::npos) {
      if (!in_.take(lf + 1, taken)) return false;
      text = taken.substr(0, lf);
      return true;
    }
    if (!in_.take(n, taken)) return false;
    text = taken.substr(0, n - 1);
    return true;
  }

  /// The colour block: nine words (attributes, foregrounds, backgrounds of
  /// the three message types). A word out of its range (an attribute 0 to 4,
  /// a colour 0 to 7) gives its field the start-up colour, so the attribute
  /// table is never read past its end; a short block changes nothing.
  bool colors(config::ConfigRecord& cfg) {
    const unsigned char* bytes = in_.take(18);
    if (!bytes) return false;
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
  platform::ByteCursor& in_;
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

/// Writes the items of the file into `out`; after the first item that
/// cannot be stored (a word 65535) every call is false.
class ItemWriter {
 public:
  explicit ItemWriter(std::string& out) : out_(out) {}
  bool ok() const { return ok_; }

  void word(uint16_t value) {
    if (value == kEndMark) ok_ = false;
    if (!ok_) return;
    unsigned char bytes[2];
    platform::storeLe16(bytes, value);
    out_.append(reinterpret_cast<const char*>(bytes), 2);
  }
  void word(int16_t value) { word(static_cast<uint16_t>(value)); }

  void flag(int16_t value) {
    if (ok_) out_ += value ? 'Y' : 'N';
  }

  void line(const char* text) {
    if (!ok_) return;
    out_ += text;
    out_ += '\n';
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
    out_.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
  }

 private:
  std::string& out_;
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

/// The bytes of the file for the record; false when one of its items
/// cannot be stored.
bool encodeItems(const config::ConfigRecord& c, std::string& bytes) {
  ItemWriter writer(bytes);
  writeItems(c, writer);
  return writer.ok();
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
  const platform::FileBytes bytes = platform::readToEnd(*in);
  in->close();
  platform::ByteCursor cursor(bytes.view());
  ItemReader reader(cursor);
  std::string_view magic;
  bool ok = reader.lineOf(10, magic);
  if (ok && std::string(magic).compare(0, 8, kConfigMagic, 8) != 0) {
    p.con.printfCodes("%c%s is not a DRAVENTO configuration file!\n", kBell, name);
    ok = false;
  }
  if (ok) ok = readItems(p, reader);
  if (!ok) {
    p.con.printfCodes("%c\nError reading configuration file %s,\n", kBell, name);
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
  auto cannotOpen = [&] {
    p.con.printfCodes("%cUnable to open %s, configuration info not saved\n", kBell,
                      fileName.c_str());
  };
  std::unique_ptr<catalogue::SafeSave> save = catalogue::SafeSave::begin(p.os, fileName);
  if (!save) return cannotOpen();
  std::string bytes;
  if (!encodeItems(p.cfg, bytes) || save->write(bytes) != catalogue::SaveOutcome::Done) {
    p.con.printfCodes("%cError writing configuration file\n", kBell);
    return;
  }
  if (save->replace().outcome != catalogue::SaveOutcome::Done) cannotOpen();
}

}  // namespace setup
