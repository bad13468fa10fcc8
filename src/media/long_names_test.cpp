// Long names on FAT disks: VFAT long-name slots made by mtools read back as
// mdir shows them, names Windows NT marks lower case, and runs of slots
// that do not hold together passed over.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "media/fat_directory.h"
#include "media/fat_drive.h"
#include "support/fat_test_tools.h"
#include "support/host_media.h"

namespace media {
namespace {

using fat_test::q;
using fat_test::run;

/// The long name of each entry of one directory as the drive's search
/// gives it, by 8.3 name.
std::map<std::string, std::string> searchedLongNames(platform::Drive& drive,
                                                     const std::string& dir) {
  std::map<std::string, std::string> names;
  auto search = drive.findFirst(dir + "*.*", platform::kDirectory | platform::kHidden);
  platform::FoundEntry e;
  while (search && search->next(e)) {
    if (std::strcmp(e.name, ".") != 0 && std::strcmp(e.name, "..") != 0) {
      names[e.name] = search->longName();
    }
  }
  return names;
}

/// The long names mdir shows for the entries of one directory, by 8.3 name:
/// its last column, or, for a name it shows in lower case, that name.
std::map<std::string, std::string> mdirLongNames(const std::string& image, const std::string& dir) {
  std::map<std::string, std::string> names;
  std::istringstream lines(fat_test::capture("mdir -a -i " + q(image) + " " + q("::" + dir)));
  const std::regex entry(R"(^(.{8}) (.{3}) +(<DIR>|\d+) +\d{4}-\d\d-\d\d +\d\d:\d\d ?(?: (.*))?$)");
  std::string line;
  while (std::getline(lines, line)) {
    std::smatch m;
    if (!std::regex_match(line, m, entry)) continue;
    const std::string base = fat_test::trimRight(m[1]), ext = fat_test::trimRight(m[2]);
    if (base == "." || base == "..") continue;
    std::string shortName = ext.empty() ? base : base + "." + ext;
    std::string longName = fat_test::trimRight(m[4]);
    while (!longName.empty() && longName.front() == ' ') longName.erase(0, 1);
    if (longName.empty() && fat_test::upperAscii(shortName) != shortName) longName = shortName;
    names[fat_test::upperAscii(shortName)] = longName;
  }
  return names;
}

TEST(FatLongNames, AsMtoolsWritesThemAndMdirShowsThem) {
  FAT_TEST_NEEDS_TOOLS();
  fat_test::TempDir tmp("lfn-");
  const std::string image = tmp / "disk.img";
  const std::string m = "-i " + q(image) + " ";
  fat_test::writeHostFile(tmp / "data", "some bytes");
  const std::string data = q(tmp / "data");
  ASSERT_TRUE(run("mformat -C -f 1440 " + m + "::"));
  const char* const names[] = {
      "readme.txt",     // lower case marked in the entry
      "COPYRIGHT.txt",  // one long-name slot
      "Thirteen.char",  // exactly one slot, no terminator
      "A very long file name with \xC3\xBCn\xC3\xAF"
      "code \xE2\x98\xBA.text",  // several
      "PLAIN.TXT",               // none
      "Name;with+odd=chars[1].txt",
  };
  for (const char* name : names) {
    ASSERT_TRUE(run("mcopy " + m + data + " " + q(std::string("::") + name))) << name;
  }
  ASSERT_TRUE(run("mmd " + m + q("::Sub Folder")));
  ASSERT_TRUE(run("mcopy " + m + data + " " + q("::Sub Folder/Inner Name.TXT")));
  // A name made and deleted leaves its slots behind, marked deleted.
  ASSERT_TRUE(run("mcopy " + m + data + " " + q("::Deleted long name.txt")));
  ASSERT_TRUE(run("mdel " + m + q("::Deleted long name.txt")));

  std::unique_ptr<FatDrive> drive = FatDrive::forHostPath(platform::hostMedia(), image);
  const std::map<std::string, std::string> root = searchedLongNames(*drive, "\\");
  EXPECT_EQ(root, mdirLongNames(image, "/"));
  EXPECT_EQ(root.at("COPYRI~1.TXT"), "COPYRIGHT.txt");
  EXPECT_EQ(root.at("README.TXT"), "readme.txt");
  EXPECT_EQ(root.at("PLAIN.TXT"), "");
  EXPECT_EQ(root.at("SUBFOL~1"), "Sub Folder");
  EXPECT_EQ(searchedLongNames(*drive, "\\SUBFOL~1\\"), mdirLongNames(image, "/Sub Folder"));
  EXPECT_EQ(searchedLongNames(*drive, "\\SUBFOL~1\\").at("INNERN~1.TXT"), "Inner Name.TXT");
}

/// A directory built slot by slot.
struct Slots {
  std::vector<uint8_t> bytes;

  /// An 8.3 entry of `stored` (11 bytes as on the disk).
  Slots& entry(const char* stored, uint8_t attributes = 0x20, uint8_t caseBits = 0) {
    std::array<uint8_t, 32> s{};
    std::memcpy(s.data(), stored, 11);
    s[11] = attributes;
    s[12] = caseBits;
    s[24] = 0x21;  // 1 January 1980
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  /// The long-name slots of `name` (UTF-16) for the 8.3 name `stored`, in
  /// the order a disk holds them; `spoil` may change each (its number, from
  /// the last part down to 1, and its bytes).
  Slots& longName(const std::u16string& name, const char* stored,
                  void (*spoil)(int, std::array<uint8_t, 32>&) = nullptr) {
    const uint8_t sum = shortNameChecksum(reinterpret_cast<const uint8_t*>(stored));
    const int count = static_cast<int>((name.size() + 12) / 13);
    static constexpr size_t kOffsets[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
    for (int n = count; n >= 1; --n) {
      std::array<uint8_t, 32> s{};
      s[0] = static_cast<uint8_t>(n | (n == count ? 0x40 : 0));
      s[11] = 0x0F;
      s[13] = sum;
      for (size_t i = 0; i < 13; ++i) {
        const size_t at = static_cast<size_t>(n - 1) * 13 + i;
        const uint16_t unit = at < name.size() ? name[at] : at == name.size() ? 0 : 0xFFFF;
        s[kOffsets[i]] = static_cast<uint8_t>(unit & 0xFF);
        s[kOffsets[i] + 1] = static_cast<uint8_t>(unit >> 8);
      }
      if (spoil) spoil(n, s);
      bytes.insert(bytes.end(), s.begin(), s.end());
    }
    return *this;
  }
  /// The long name each live entry gets, in order.
  std::vector<std::string> longNames() const {
    std::vector<std::string> out;
    for (const FatEntry& e : parseDirectory(platform::ByteView(bytes.data(), bytes.size()))) {
      out.push_back(e.longName);
    }
    return out;
  }
};

const char kLong[] = "LONGNA~1TXT";
const std::u16string kLongName = u"Long name of a file.txt";  // two slots

TEST(FatLongNames, OnlyAWholeRunOfSlotsNamesItsEntry) {
  struct Case {
    const char* what;
    Slots slots;
    std::vector<std::string> expected;
  };
  auto run = [](Slots s) { return s; };
  const Case cases[] = {
      {"whole", run(Slots().longName(kLongName, kLong).entry(kLong)), {"Long name of a file.txt"}},
      {"the checksum of another name",
       run(Slots().longName(kLongName, "OTHERN~1TXT").entry(kLong)),
       {""}},
      {"a slot missing",
       run(Slots()
               .longName(kLongName, kLong,
                         [](int n, std::array<uint8_t, 32>& s) {
                           if (n == 1) s[0] = 0xE5;  // the first part deleted
                         })
               .entry(kLong)),
       {""}},
      {"numbered out of order",
       run(Slots()
               .longName(kLongName, kLong,
                         [](int n, std::array<uint8_t, 32>& s) {
                           if (n == 1) s[0] = 3;
                         })
               .entry(kLong)),
       {""}},
      {"no slot marked the last",
       run(Slots()
               .longName(kLongName, kLong, [](int, std::array<uint8_t, 32>& s) { s[0] &= 0x1F; })
               .entry(kLong)),
       {""}},
      {"a deleted entry between the slots and the entry",
       run(Slots().longName(kLongName, kLong).entry("\xE5OLD    TXT").entry(kLong)),
       {""}},
      {"slots before a label are no one's",
       run(Slots().longName(kLongName, kLong).entry("LABEL      ", 0x08).entry(kLong)),
       {"", ""}},
      {"one run does not name two entries",
       run(Slots().longName(kLongName, kLong).entry(kLong).entry(kLong)),
       {"Long name of a file.txt", ""}},
      {"controls, a path's characters and a reordering mark made safe",
       run(Slots().longName(u"a\x01/b\\c:\x202E.txt", kLong).entry(kLong)),
       {"a__b_c__.txt"}},
      {"half a surrogate pair",
       run(Slots().longName(u"x\xD800y", kLong).entry(kLong)),
       {"x\xEF\xBF\xBDy"}},
      {"a whole pair",
       run(Slots().longName(u"\xD83D\xDE00.txt", kLong).entry(kLong)),
       {"\xF0\x9F\x98\x80.txt"}},
      {"the longest, 255 characters in 20 slots",
       run(Slots().longName(std::u16string(255, u'n'), kLong).entry(kLong)),
       {std::string(255, 'n')}},
      {"lower case marked for the name and for the extension",
       run(Slots()
               .entry("READ    ME ", 0x20, 0x08)
               .entry("READ    ME ", 0x20, 0x10)
               .entry("READ    ME ", 0x20, 0x18)),
       {"read.ME", "READ.me", "read.me"}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slots.longNames(), c.expected) << c.what;
}

}  // namespace
}  // namespace media
