/*
 * Checks the binary configuration file byte by byte: its layout, what a reader keeps of a damaged
 * one, and what a failed or interrupted save leaves on disk. Expected results come from three
 * helpers: a hand-built default file, a record unlike the defaults, and a text of the stored
 * fields by which two records are compared. Usually one program writes, its bytes are copied to
 * the disk of a second program, and that one reads, so no setting can pass through memory. Disk
 * faults are switched on in the simulated host disk before the save.
 */
#include "setup/config_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>

#include "config/config_defaults.h"
#include "config/text_field.h"
#include "setup/catalogue_file_dialogue.h"
#include "setup/categories.h"
#include "support/host_files.h"
#include "support/program_fixture.h"

namespace {

using testing_support::fileNames;
using testing_support::ProgramFixture;

const std::string kName = "DRAVENTO.CNF";

/// Every field the file stores, as one text, for comparing two records.
std::string storedFields(const config::ConfigRecord& c) {
  std::ostringstream s;
  s << c.maxFiles << ' ' << c.maxDisks << ' ' << c.maxSubdirs << " x" << c.expertMode << ' '
    << c.printerWidth << ' ' << c.printerLines << " f";
  // The same order as in the file. A flag added to the format has to be added here as well, or the
  // comparisons below will not notice it.
  for (int16_t f :
       {c.makeBakFiles, c.oneLine, c.pauseAtPageEnd, c.printSize, c.printDate, c.printTime,
        c.printSeconds, c.printVolume, c.printSubdir, c.printComment, c.printCategory}) {
    s << f;
  }
  s << " [" << c.indexRoot[0].data() << '|' << c.indexPattern[0].data() << "] e"
    << c.exceptionCount;
  // The second bound keeps the loop inside the 20-entry table, whatever the count says.
  for (uint16_t i = 0; i < c.exceptionCount && i < 20; ++i) {
    s << ' ' << c.exceptionName[i].data() << '.' << c.exceptionExt[i].data();
  }
  s << " c";
  for (const auto& cat : c.categories) s << '|' << cat.data();
  s << " f";
  for (int16_t f :
       {c.extractArc, c.printArcName, c.flagDuplicates, c.truncateLines, c.ibmPfLayout}) {
    s << f;
  }
  s << " k";
  // No separators are needed: valid attributes and colours are single digits.
  for (size_t i = 0; i < 3; ++i) s << c.colorAttr[i] << c.colorFore[i] << c.colorBack[i];
  s << " [" << c.indexRoot[1].data() << '|' << c.indexPattern[1].data() << ']';
  // The date style and the colour mode are left out because the file does not hold them.
  return s.str();
}

/// A record in which every stored field differs from its start-up default.
void setEveryField(config::ConfigRecord& c) {
  c.maxFiles = 16379;
  c.maxDisks = 1234;
  // Two different bytes, so that a swapped byte order would give 0x0201 and be noticed.
  c.maxSubdirs = 0x0102;
  c.expertMode = 1;
  c.printerWidth = 132;
  // As a word this is 65534, the highest value that can be stored, since 65535 is the end mark. It
  // also shows that the sign survives the way through an unsigned word.
  c.printerLines = -2;
  // These are on by default and the four below are off, so each one is turned over.
  for (int16_t* f : {&c.makeBakFiles, &c.oneLine, &c.printSize, &c.printDate, &c.printTime,
                     &c.printSeconds, &c.printVolume, &c.printSubdir, &c.printComment,
                     &c.printCategory, &c.printArcName, &c.ibmPfLayout}) {
    *f = 0;
  }
  for (int16_t* f : {&c.pauseAtPageEnd, &c.extractArc, &c.flagDuplicates, &c.truncateLines}) *f = 1;
  config::setText(c.indexRoot[0], "B:\\");
  config::setText(c.indexPattern[0], "B:\\*.*");
  config::setText(c.indexRoot[1], "C:\\");
  config::setText(c.indexPattern[1], "C:\\*.*");
  c.exceptionCount = 3;
  config::setText(c.exceptionName[0], "*");
  config::setText(c.exceptionExt[0], "BAK");
  config::setText(c.exceptionName[1], "READ?ME");
  // An empty extension is stored as an empty line, which must not be taken for the end of the
  // list.
  config::setText(c.exceptionExt[1], "");
  // Eight characters are the most a name holds; with its line feed the line just fits the reader's
  // limit of 9 bytes.
  config::setText(c.exceptionName[2], "ABCDEFGH");
  config::setText(c.exceptionExt[2], "T*");
  // A different text for each letter, so that a list shifted by one line cannot pass as equal.
  for (size_t i = 0; i < 26; ++i) {
    config::setText(c.categories[i], std::string("Category ") + static_cast<char>('A' + i));
  }
  // The longest category: its 22 characters and the closing zero fill the field.
  config::setText(c.categories[25], "Twenty-two characters!");
  // 4 is the highest attribute allowed. Each of the nine values differs from the default in its
  // place.
  c.colorAttr = {4, 3, 2};
  c.colorFore = {1, 2, 3};
  c.colorBack = {5, 6, 4};
}

std::string written(ProgramFixture& f) { return f.os.host().contents(kName).value_or("<none>"); }

// Follows each failed read except that of a file that cannot be found, which has a message of its
// own.
const std::string kReadError =
    "\a\nError reading configuration file DRAVENTO.CNF,\n"
    "possibly created by a previous version of DRAVENTO?\n";

/// The file the program writes with every default (more than 115,500 bytes free).
std::string defaultFile() {
  std::string bytes = "DRVCONFIG\n";
  // Words are stored low byte first: B8 0B is 0x0BB8, which is 3000. The lengths given here and
  // below are needed because a literal with a zero byte in it would otherwise be cut short there.
  bytes += std::string("\xB8\x0B\x2C\x01\x58\x02", 6);  // 3000, 300, 600
  bytes += "N";
  bytes += std::string("\x50\x00\x42\x00", 4);  // 80, 66
  // Eleven flags from .BAK files to categories; the single N is the pause at the end of a page.
  bytes += "YYNYYYYYYYY";
  bytes += "A:\\\nA:\\*.*\n";
  // One exception, whose name and extension follow as two lines.
  bytes += std::string("\x01\x00", 2);
  bytes += "COMMAND\nCOM\n";
  bytes += "\nBusiness\n\n\n\n\nGames\n";     // A to G
  bytes += std::string(13, '\n');             // H to T
  bytes += "Utilities\n\nWord Processing\n";  // U, V, W
  bytes += "\n\n\n";                          // X, Y, Z
  // .ARC extraction, .ARC name, duplicates, truncation and PF layout.
  bytes += "NYNNY";
  // Nine words by kind, not by message type: attributes 0 1 4, foregrounds 7 7 0, backgrounds 0 0
  // 7.
  bytes += std::string("\0\0\1\0\4\0\7\0\7\0\0\0\0\0\0\0\7\0", 18);
  bytes += "A:\\\nA:\\*.*\n";
  return bytes;
}

// The free memory decides the limits, so a fixture with little of it would not give the 3000, 300
// and 600 of the default file.
void startDefaults(ProgramFixture& f) {
  config::setStartupDefaults(f.p->cfg, f.os.coreLeft());
  setup::setUpCategories(*f.p);
}

TEST(ConfigFile, AllDefaultsGiveTheDocumentedLayout) {
  ProgramFixture f;
  startDefaults(f);
  setup::writeConfiguration(*f.p, kName);
  // A save that works says nothing.
  EXPECT_EQ(f.screen(), "");
  std::string bytes = written(f);
  EXPECT_EQ(bytes, defaultFile());
  // The first drive starts at 32: 10 bytes of magic line, 6 of limits, 1 of expert mode, 4 of
  // printer size and 11 flags.
  EXPECT_EQ(bytes.substr(32, 4), "A:\\\n");
}

TEST(ConfigFile, RoundTripReproducesEveryStoredFieldButNotStyleOrMode) {
  ProgramFixture f;
  startDefaults(f);
  setEveryField(f.p->cfg);
  // Set to values other than 0 so that the zeros checked in the second program prove they did not
  // travel.
  f.p->cfg.dateStyle = 2;
  f.p->cfg.colorMode = 1;
  std::string expected = storedFields(f.p->cfg);
  setup::writeConfiguration(*f.p, kName);

  ProgramFixture g;
  startDefaults(g);
  // Without this the test could pass on a reader that stores nothing.
  ASSERT_NE(storedFields(g.p->cfg), expected);
  g.os.host().addFile(kName, written(f));
  EXPECT_TRUE(setup::readConfiguration(*g.p, kName));
  EXPECT_EQ(storedFields(g.p->cfg), expected);
  EXPECT_EQ(g.p->cfg.dateStyle, 0);
  EXPECT_EQ(g.p->cfg.colorMode, 0);
  // Each string joins one column of the colour table: attribute 4 becomes code 7, foreground 1
  // becomes 31 and background 5 becomes 45.
  EXPECT_STREQ(g.p->cfg.style.sgrNormal, "\x1b[0;7;31;45m");
  EXPECT_STREQ(g.p->cfg.style.sgrHighlight, "\x1b[0;5;32;46m");
  EXPECT_STREQ(g.p->cfg.style.sgrStatus, "\x1b[0;4;33;44m");
  // The screen is cleared in the new normal colour before the message, because the strings are
  // rebuilt as soon as the colour block has been read.
  EXPECT_EQ(g.screen(),
            "\x1b[2h\x1b[0;7;31;45m\x1b[H\x1b[2J"
            "Configuration initialized from file DRAVENTO.CNF\n");
  EXPECT_GE(g.os.host().resets, 1);
}

/// Where each item of a file ends, and what reading it changes.
struct Item {
  // Offset just past the item's last byte, so a file cut to this length still holds the item
  // whole.
  size_t end;
  std::function<void(config::ConfigRecord& into, const config::ConfigRecord& from)> apply;
};

/// The items of the file `from` is written as, in file order.
std::vector<Item> itemsOf(const config::ConfigRecord& from) {
  using config::ConfigRecord;
  std::vector<Item> items;
  // Nine characters and the line feed.
  size_t at = 10;  // after the magic line
  // The position moves on before the item is stored, which makes it the item's end and not its
  // start.
  auto add = [&](size_t size, std::function<void(ConfigRecord&, const ConfigRecord&)> apply) {
    at += size;
    items.push_back({at, std::move(apply)});
  };
  auto member = [&](auto ptr, size_t size) {
    add(size, [ptr](ConfigRecord& to, const ConfigRecord& src) { to.*ptr = src.*ptr; });
  };
  member(&ConfigRecord::maxFiles, 2);
  member(&ConfigRecord::maxDisks, 2);
  member(&ConfigRecord::maxSubdirs, 2);
  member(&ConfigRecord::expertMode, 1);
  member(&ConfigRecord::printerWidth, 2);
  member(&ConfigRecord::printerLines, 2);
  for (auto flag :
       {&ConfigRecord::makeBakFiles, &ConfigRecord::oneLine, &ConfigRecord::pauseAtPageEnd,
        &ConfigRecord::printSize, &ConfigRecord::printDate, &ConfigRecord::printTime,
        &ConfigRecord::printSeconds, &ConfigRecord::printVolume, &ConfigRecord::printSubdir,
        &ConfigRecord::printComment, &ConfigRecord::printCategory}) {
    member(flag, 1);
  }
  // The accessor is generic because it is used both on the record written to and on the constant
  // one read from. The extra byte is the line feed.
  auto line = [&](auto get, size_t length) {
    add(length + 1, [get](ConfigRecord& to, const ConfigRecord& src) { get(to) = get(src); });
  };
  line(
      [](auto& c) -> auto& { return c.indexRoot[0]; }, std::strlen(from.indexRoot[0].data()));
  line(
      [](auto& c) -> auto& { return c.indexPattern[0]; }, std::strlen(from.indexPattern[0].data()));
  // The old list goes before the count is read.
  items.back().apply = [old = items.back().apply](ConfigRecord& to, const ConfigRecord& src) {
    old(to, src);
    // A file that ends right after the first pattern therefore leaves an empty list, not the old
    // one.
    to.exceptionCount = 0;
  };
  // The count alone changes nothing: the record's own count grows with each pair that has been
  // read.
  add(2, [](ConfigRecord&, const ConfigRecord&) {});
  for (uint16_t i = 0; i < from.exceptionCount; ++i) {
    // The name gets no item of its own, since the reader stores a name only together with its
    // extension. A cut between the two leaves the entry out.
    at += std::strlen(from.exceptionName[i].data()) + 1;
    add(std::strlen(from.exceptionExt[i].data()) + 1,
        [i](ConfigRecord& to, const ConfigRecord& src) {
          to.exceptionName[i] = src.exceptionName[i];
          to.exceptionExt[i] = src.exceptionExt[i];
          to.exceptionCount = static_cast<uint16_t>(i + 1);
        });
  }
  for (size_t i = 0; i < 26; ++i) {
    line(
        [i](auto& c) -> auto& { return c.categories[i]; }, std::strlen(from.categories[i].data()));
  }
  for (auto flag :
       {&ConfigRecord::extractArc, &ConfigRecord::printArcName, &ConfigRecord::flagDuplicates,
        &ConfigRecord::truncateLines, &ConfigRecord::ibmPfLayout}) {
    member(flag, 1);
  }
  // The block is taken as 18 bytes at once, so a cut inside it changes no colour at all.
  add(18, [](ConfigRecord& to, const ConfigRecord& src) {
    to.colorAttr = src.colorAttr;
    to.colorFore = src.colorFore;
    to.colorBack = src.colorBack;
  });
  line(
      [](auto& c) -> auto& { return c.indexRoot[1]; }, std::strlen(from.indexRoot[1].data()));
  line(
      [](auto& c) -> auto& { return c.indexPattern[1]; }, std::strlen(from.indexPattern[1].data()));
  return items;
}

// Reading stores each item as it comes, so a short file leaves a mixture of new and old settings.
// The list of items predicts that mixture for each possible length.
TEST(ConfigFile, AFileCutAtEveryByteKeepsWhatWasReadWholeAndNothingElse) {
  ProgramFixture writer;
  startDefaults(writer);
  setEveryField(writer.p->cfg);
  setup::writeConfiguration(*writer.p, kName);
  const std::string full = written(writer);
  const config::ConfigRecord& next = writer.p->cfg;
  std::vector<Item> items = itemsOf(next);
  // Checks the prediction itself: if the sizes did not add up to the real file, the comparisons
  // below would mean nothing.
  ASSERT_EQ(items.back().end, full.size());

  // The full length is left out because that read succeeds.
  for (size_t cut = 0; cut < full.size(); ++cut) {
    ProgramFixture f;
    startDefaults(f);
    config::ConfigRecord expected = f.p->cfg;
    for (const Item& item : items) {
      // With 11 bytes only half of the files limit is there and 3000 stays; with 12 it becomes
      // 16379.
      if (item.end <= cut) item.apply(expected, next);
    }
    f.os.host().addFile(kName, full.substr(0, cut));
    ASSERT_FALSE(setup::readConfiguration(*f.p, kName)) << "cut at " << cut;
    ASSERT_EQ(storedFields(f.p->cfg), storedFields(expected)) << "cut at " << cut;
    std::string screen = f.screen();
    // Only the end is compared, because from the end of the colour block on, the colour sequences
    // come before the message.
    ASSERT_EQ(screen.substr(screen.size() - kReadError.size()), kReadError) << "cut at " << cut;
  }
}

TEST(ConfigFile, MissingFileWrongMagicAndAnAlmostRightMagic) {
  ProgramFixture f;
  startDefaults(f);
  std::string before = storedFields(f.p->cfg);
  EXPECT_FALSE(setup::readConfiguration(*f.p, kName));
  EXPECT_EQ(f.screen(), "Configuration file DRAVENTO.CNF not found, configuration unchanged\n");

  std::string other = defaultFile();
  // The eighth character, the last one the reader compares.
  other[7] = 'X';
  other[10] = 7;  // a files limit of 3015 that must not arrive
  f.os.host().addFile(kName, other);
  EXPECT_FALSE(setup::readConfiguration(*f.p, kName));
  EXPECT_EQ(f.screen(), "\aDRAVENTO.CNF is not a DRAVENTO configuration file!\n" + kReadError);
  // The magic is checked before the first item is stored, so here, unlike after a cut, the record
  // is untouched.
  EXPECT_EQ(storedFields(f.p->cfg), before);

  ProgramFixture g;
  startDefaults(g);
  std::string ninth = defaultFile();
  // The ninth character is not compared, so this file is accepted and its changed limit arrives.
  ninth[8] = 'Z';
  ninth[10] = 7;
  g.os.host().addFile(kName, ninth);
  EXPECT_TRUE(setup::readConfiguration(*g.p, kName));
  // The 7 replaced the low byte only: 0x0BB8 becomes 0x0B07, which is 2823.
  EXPECT_EQ(g.p->cfg.maxFiles, 0x0B07);
}

TEST(ConfigFile, FlagBytesOtherThanYAreNoAnd255EndsTheFile) {
  struct Case {
    char byte;
    int result;
    int16_t expert;
  } cases[] = {{'Y', 1, 1}, {'y', 1, 0}, {'X', 1, 0}, {'\0', 1, 0}, {'\xFF', 0, 0}};
  for (const Case& c : cases) {
    ProgramFixture f;
    startDefaults(f);
    // Starts at 1 so that a flag read as no, which gives 0, can be told from one that was not
    // stored.
    f.p->cfg.expertMode = 1;
    std::string bytes = defaultFile();
    // Expert mode follows the 10 bytes of the magic line and the three words of the limits.
    bytes[16] = c.byte;
    f.os.host().addFile(kName, bytes);
    EXPECT_EQ(setup::readConfiguration(*f.p, kName), c.result) << int(c.byte);
    EXPECT_EQ(f.p->cfg.expertMode, c.result ? c.expert : 1) << int(c.byte);
  }
}

TEST(ConfigFile, TheWord65535CanBeNeitherWrittenNorRead) {
  ProgramFixture f;
  startDefaults(f);
  f.os.host().addFile(kName, "old settings");
  // Stored as a word, -1 is 65535, the same as the end mark.
  f.p->cfg.printerWidth = -1;
  setup::writeConfiguration(*f.p, kName);
  EXPECT_EQ(f.screen(), "\aError writing configuration file\n");
  // The items are encoded in memory before the first byte goes to the scratch file, so the old
  // file is not touched.
  EXPECT_EQ(written(f), "old settings");

  ProgramFixture g;
  startDefaults(g);
  std::string bytes = defaultFile();
  // The printer width, the two bytes after the expert flag at 16.
  bytes[17] = bytes[18] = '\xFF';
  g.os.host().addFile(kName, bytes);
  EXPECT_FALSE(setup::readConfiguration(*g.p, kName));
  // The width keeps its default, and the items before it were already read.
  EXPECT_EQ(g.p->cfg.printerWidth, 80);
  EXPECT_EQ(g.p->cfg.expertMode, 0);
  EXPECT_EQ(g.screen(), kReadError);
}

TEST(ConfigFile, AFailedSaveLeavesTheOldFileWhole) {
  // Each row sets one fault; a write limit of -1 stands in the rows that test something else.
  struct Case {
    const char* what;
    long writeLimit;
    bool failSync;
    bool failClose;
    bool readOnly;
    const char* message;
  } cases[] = {
      {"read-only disk", -1, false, false, true,
       "\aUnable to open DRAVENTO.CNF, configuration info not saved\n"},
      {"no room at the start", 0, false, false, false, "\aError writing configuration file\n"},
      {"no room in the middle", 40, false, false, false, "\aError writing configuration file\n"},
      {"no room in the colour block", static_cast<long>(defaultFile().size()) - 5, false, false,
       false, "\aError writing configuration file\n"},
      {"sync fails", -1, true, false, false, "\aError writing configuration file\n"},
      {"close fails", -1, false, true, false, "\aError writing configuration file\n"},
  };
  // Run with and without an old file: a failed save must neither damage the one nor leave a new
  // one behind.
  for (bool oldFile : {true, false}) {
    for (const Case& c : cases) {
      ProgramFixture f;
      startDefaults(f);
      if (oldFile) f.os.host().addFile(kName, "old settings");
      f.os.host().writeLimit = c.writeLimit;
      f.os.host().failSync = c.failSync;
      f.os.host().failClose = c.failClose;
      f.os.host().readOnly = c.readOnly;
      setup::writeConfiguration(*f.p, kName);
      // A disk that refuses the scratch file counts as "unable to open"; a fault while writing,
      // syncing or closing it counts as a write error.
      EXPECT_EQ(f.screen(), c.message) << c.what;
      EXPECT_EQ(written(f), oldFile ? "old settings" : "<none>") << c.what;
      EXPECT_EQ(fileNames(f.os.host()).size(), oldFile ? 1u : 0u) << c.what;  // no scratch left
    }
  }
}

TEST(ConfigFile, SaveGoesThroughAScratchFileAndOneMove) {
  ProgramFixture f;
  startDefaults(f);
  f.os.host().addFile(kName, "old settings");
  // This name is passed over, and the leftover at the next one is removed and its name used again.
  f.os.host().links.push_back("~DRV0000.TMP");  // planted at the first scratch name
  f.os.host().addFile("~DRV0001.TMP", "left by a save that was cut short");
  setup::writeConfiguration(*f.p, kName);
  EXPECT_EQ(f.screen(), "");
  EXPECT_EQ(written(f), defaultFile());
  // The order matters: the new data is synced before the move, so the final name cannot come to
  // stand for bytes not yet on disk. The directory is synced after it, to make the move itself
  // last.
  EXPECT_EQ(f.os.host().journal,
            (std::vector<std::string>{"remove ~DRV0001.TMP", "create ~DRV0001.TMP",
                                      "sync ~DRV0001.TMP", "replace ~DRV0001.TMP DRAVENTO.CNF",
                                      "sync directory DRAVENTO.CNF"}));
  EXPECT_EQ(fileNames(f.os.host()), std::vector<std::string>{kName});

  // A name that cannot take the new file (a directory) keeps what it is.
  ProgramFixture d;
  startDefaults(d);
  d.os.host().addDirectory(kName);
  setup::writeConfiguration(*d.p, kName);
  EXPECT_EQ(d.screen(), "\aUnable to open DRAVENTO.CNF, configuration info not saved\n");
  EXPECT_TRUE(d.os.host().find(kName)->isDirectory());
  EXPECT_TRUE(fileNames(d.os.host()).empty());

  // A cut at any change leaves the old settings or the new ones, never less.
  const size_t changes = f.os.host().journal.size();
  // The count comes from the first save, which also had a leftover to remove. The highest cuts can
  // therefore fall after this save is over, and then the new settings are expected.
  for (size_t cut = 0; cut <= changes; ++cut) {
    ProgramFixture g;
    startDefaults(g);
    g.os.host().addFile(kName, "old settings");
    g.os.host().changesBeforeCut = static_cast<long>(cut);
    try {
      setup::writeConfiguration(*g.p, kName);
    } catch (const platform::PowerCut&) {
    }
    // Drops what was written but not synced, as a power cut may; without it a missing sync would
    // go unnoticed.
    g.os.host().loseUnsyncedData();
    std::string now = written(g);
    EXPECT_TRUE(now == "old settings" || now == defaultFile()) << "cut at " << cut << ": " << now;
  }
}

// A configuration save and W of another program in the same directory
// share the scratch names and the clean-up: W, killed as it is about to
// move its file into place while the save waits to move its own, never
// takes the save's scratch file, and the configuration file gets the
// settings, not the catalogue.
TEST(ConfigFile, ASaveBesideAKilledWriteOfACatalogueKeepsItsOwnFile) {
  auto disk = std::make_shared<platform::MemoryDrive>();
  disk->addFile("\\DRAVENTO.CNF", "old settings");
  // Two programs with the same drive attached, so that they meet in one directory.
  ProgramFixture settings, catalogue;
  startDefaults(settings);
  for (ProgramFixture* f : {&settings, &catalogue}) f->os.attachDrive('S', disk);
  catalogue.os.env["DRVODIR"] = "S:DRAVENTO.DIR";
  // The first flag marks that the inner save is running, the second that it has had its turn.
  bool inWrite = false, wrote = false;
  disk->beforeChange = [&](const std::string& change) {
    // Called before each change on the shared drive; the other changes go ahead undisturbed.
    if (change.rfind("replace ", 0) != 0) return;
    // Reached by the inner save, which is thus stopped with its scratch file complete but not yet
    // moved.
    if (inWrite) throw platform::PowerCut{};
    if (wrote) return;
    // Reached by the settings save: the whole catalogue save runs here, while the settings still
    // wait in their scratch file.
    wrote = inWrite = true;
    catalogue.os.type("\r");
    EXPECT_THROW(setup::saveCatalogue(catalogue.p->cat, catalogue.p->con, true),
                 platform::PowerCut);
    // Must be cleared before returning, since the settings save then goes on to its own move.
    inWrite = false;
  };
  setup::writeConfiguration(*settings.p, "S:DRAVENTO.CNF");
  EXPECT_TRUE(wrote);
  EXPECT_EQ(settings.screen(), "");
  EXPECT_EQ(disk->contents("DRAVENTO.CNF"), defaultFile());
}

TEST(ConfigFile, TextLinesKeepEveryByteAndLongLinesLeaveTheirRest) {
  ProgramFixture f;
  startDefaults(f);
  // Caf\xe9 \xc1, with an \xe8 (8Ah, a line feed but for bit 7) and a \xc7
  // (80h, a terminator but for bit 7) in the next letter's.
  config::setText(f.p->cfg.categories[0], "Caf\x82 \xC1");
  // An escape sequence and a bell: stored as plain bytes, not carried out or filtered.
  config::setText(f.p->cfg.categories[1], "\x1b[2J\aX");
  config::setText(f.p->cfg.categories[2],
                  "\x80"
                  "cole pr\x8A"
                  "s");
  setup::writeConfiguration(*f.p, kName);
  ProgramFixture g;
  startDefaults(g);
  g.os.host().addFile(kName, written(f));
  EXPECT_TRUE(setup::readConfiguration(*g.p, kName));
  // Every byte comes back as it was, control characters too, and is
  // written back so.
  EXPECT_STREQ(g.p->cfg.categories[0].data(), "Caf\x82 \xC1");
  EXPECT_STREQ(g.p->cfg.categories[1].data(), "\x1b[2J\aX");
  EXPECT_STREQ(g.p->cfg.categories[2].data(),
               "\x80"
               "cole pr\x8A"
               "s");
  // A byte mistaken for a line feed would have moved this category to another letter.
  EXPECT_STREQ(g.p->cfg.categories[6].data(), "Games");
  EXPECT_EQ(g.p->cfg.colorAttr, (std::array<int16_t, 3>{0, 1, 4}));
  setup::writeConfiguration(*g.p, kName + "2");
  EXPECT_EQ(g.os.host().contents(kName + "2").value_or(""), written(f));

  // A category of 25 characters: 22 are kept, the 23rd is lost, the last two
  // become the next letter's category and every later item slips by a line;
  // here the colour block then holds values out of range, which take their
  // start-up colours, and the last lines come out empty.
  std::string bytes = defaultFile();
  size_t at = bytes.find("Business\n");
  // 25 letters for a field that holds 22. The reader takes 23 bytes, keeps A to V and drops W, and
  // XY up to the line feed is the next line.
  bytes.replace(at, 9, "ABCDEFGHIJKLMNOPQRSTUVWXY\n");
  ProgramFixture h;
  startDefaults(h);
  h.os.host().addFile(kName, bytes);
  EXPECT_TRUE(setup::readConfiguration(*h.p, kName));
  EXPECT_STREQ(h.p->cfg.categories[1].data(), "ABCDEFGHIJKLMNOPQRSTUV");
  EXPECT_STREQ(h.p->cfg.categories[2].data(), "XY");
  EXPECT_STREQ(h.p->cfg.categories[7].data(), "Games");
  // The flags now start one byte early, at the last empty category, so the block starts at the
  // final flag Y. Its first word is 0x0059 and the next are 0x0100 and 0x0400, all above 4, which
  // gives the defaults 0, 1 and 4.
  EXPECT_EQ(h.p->cfg.colorAttr, (std::array<int16_t, 3>{0, 1, 4}));
  // The block also ends one byte early; its last zero byte begins this line and makes the text
  // empty.
  EXPECT_STREQ(h.p->cfg.indexRoot[1].data(), "");
  EXPECT_EQ(
      h.screen(),
      "\x1b[2h\x1b[0;0;37;40m\x1b[H\x1b[2JConfiguration initialized from file DRAVENTO.CNF\n");
}

TEST(ConfigFile, ColourValuesOutOfRangeTakeTheirStartUpColoursAndTheRestIsRead) {
  using Colours = std::array<int16_t, 3>;
  struct Case {
    size_t word;     // in the colour block: attributes 0-2, foregrounds 3-5, backgrounds 6-8
    uint16_t value;  // out of its range
    Colours attr, fore, back;
  } cases[] = {
      {0, 5, {0, 3, 2}, {1, 2, 3}, {5, 6, 4}},
      {2, 0xFFFF, {4, 3, 4}, {1, 2, 3}, {5, 6, 4}},  // never an index past the table
      {3, 8, {4, 3, 2}, {7, 2, 3}, {5, 6, 4}},
      {5, 0x0100, {4, 3, 2}, {1, 2, 0}, {5, 6, 4}},
      {8, 8, {4, 3, 2}, {1, 2, 3}, {5, 6, 7}},
  };
  for (const Case& c : cases) {
    ProgramFixture f;
    startDefaults(f);
    setEveryField(f.p->cfg);  // colours 4 3 2 / 1 2 3 / 5 6 4
    setup::writeConfiguration(*f.p, kName);
    std::string bytes = written(f);
    // Counted back from the end, because the texts before the block vary in length: 11 bytes for
    // the second drive's two lines and 18 for the block.
    size_t block = bytes.size() - std::strlen("C:\\\nC:\\*.*\n") - 18;
    // Low byte first, as in the file: 0x0100 goes in as 00 01.
    bytes[block + 2 * c.word] = static_cast<char>(c.value & 0xFF);
    bytes[block + 2 * c.word + 1] = static_cast<char>(c.value >> 8);

    ProgramFixture g;
    startDefaults(g);
    g.os.host().addFile(kName, bytes);
    EXPECT_TRUE(setup::readConfiguration(*g.p, kName)) << c.word;
    EXPECT_EQ(g.p->cfg.colorAttr, c.attr) << c.word;
    EXPECT_EQ(g.p->cfg.colorFore, c.fore) << c.word;
    EXPECT_EQ(g.p->cfg.colorBack, c.back) << c.word;
    // Everything else as written, the second drive after the block included.
    config::ConfigRecord expected = f.p->cfg;
    expected.colorAttr = c.attr;
    expected.colorFore = c.fore;
    expected.colorBack = c.back;
    EXPECT_EQ(storedFields(g.p->cfg), storedFields(expected)) << c.word;
    std::string screen = g.screen();
    EXPECT_NE(screen.find("Configuration initialized from file DRAVENTO.CNF\n"), std::string::npos);
    EXPECT_EQ(screen.find("Error reading"), std::string::npos) << c.word;
  }
}

TEST(ConfigFile, MoreThanTwentyExceptionsKeepTheFirstTwentyAndReadOn) {
  std::string bytes = defaultFile();
  // Steps back over the count word, so that the count and the list are replaced together.
  size_t at = bytes.find("COMMAND\nCOM\n") - 2;
  // 0x16 is 22, two more than the table holds.
  std::string list = std::string("\x16\x00", 2);
  for (int i = 0; i < 22; ++i) list += "N" + std::to_string(i) + "\nE" + std::to_string(i) + "\n";
  // 2 bytes of count and 12 of COMMAND and COM with their line feeds.
  bytes.replace(at, 2 + 12, list);
  ProgramFixture f;
  startDefaults(f);
  f.os.host().addFile(kName, bytes);
  EXPECT_TRUE(setup::readConfiguration(*f.p, kName));
  EXPECT_EQ(f.p->cfg.exceptionCount, 20);
  EXPECT_STREQ(f.p->cfg.exceptionName[19].data(), "N19");
  EXPECT_STREQ(f.p->cfg.exceptionExt[19].data(), "E19");
  // Still with its own letter, so the two surplus pairs were read past and not taken for
  // categories.
  EXPECT_STREQ(f.p->cfg.categories[1].data(), "Business");

  setup::writeConfiguration(*f.p, kName + "2");
  std::string again = f.os.host().contents(kName + "2").value_or("");
  // 0x14 is 20: the count written is that of the entries kept, not the 22 of the file that was
  // read.
  EXPECT_EQ(again.substr(at, 2), std::string("\x14\x00", 2));
}

}  // namespace
