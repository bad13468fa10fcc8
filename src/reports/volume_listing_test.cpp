/*
 * Runs listVolumes against a test platform and compares the exact bytes that reach the screen, the
 * printer or a file. Keys are queued before each call, because the command reads its answers while
 * it runs. The three disks are chosen so that name, free space and catalogue order all differ,
 * which lets the row order show the sort that was used. Expected pages are put together from one
 * header function and three fixed rows.
 */
#include "reports/volume_listing.h"

#include <gtest/gtest.h>

#include <string>

#include "support/catalogue_builder.h"
#include "support/program_fixture.h"
#include "support/screen_text.h"

namespace {

using testing_support::CatalogueBuilder;
using testing_support::onScreen;

// Lines end in "\r\n" as files and the printer receive them; screen tests pass the text through
// onScreen. The year field is 15 wide, so eleven blanks follow "1987".
std::string header(int page, const char* leadIn = "        ") {
  return std::string(leadIn) + "DRAVENTO Volume Listing  9: 5  January 6, 1987           page " +
         std::to_string(page) +
         "\r\n  Volume     bytes free   bytes total   files   subdirs   indexed   bootable\r\n";
}

// The counts 2 and 1 come from the two files and the one subdirectory that the Volumes constructor
// adds to this disk alone.
const char* kBeta = "BETA             10000       362496        2        1     1/ 6/87      Y\r\n";
const char* kAlpha = "ALPHA           300000       737280        0        0    12/31/99      N\r\n";
const char* kGamma = "GAMMA            50000       362496        0        0     2/ 1/80      N\r\n";

/// Three disks in the catalogue order BETA, ALPHA, GAMMA.
struct Volumes {
  // Must be declared before `p`, which is a reference into it and is initialised in member order.
  testing_support::ProgramFixture f;
  program::Program& p = *f.p;
  Volumes() {
    p.start = program::StartClock{9, 5, 0, 6, 1, 1987};
    // Ties the platform's break to the flag that the listing checks, which the break test depends
    // on.
    f.os.installBreakHandler(&p.breakFlag);
    CatalogueBuilder b(p);
    uint16_t beta = b.volume("BETA", 10000, 362496, 0x0E26, 'Y');  // 6 January 1987
    // Packed dates hold the years since 1980 from bit 9, the month from bit 5 and the day below:
    // 19, 12 and 31 give 12/31/99.
    b.volume("ALPHA", 300000, 737280, (19 << 9) | (12 << 5) | 31);
    b.volume("GAMMA", 50000, 362496, (0 << 9) | (2 << 5) | 1);
    b.file(beta, b.subdir(beta, "\\SUB"), "X.COM");
    b.file(beta, 0, "Y.COM");
  }
  std::string toFile(const std::string& sortKey) {
    f.os.type(sortKey + "DOUT.LST\r");
    reports::listVolumes(p, false);
    return f.os.host().contents("OUT.LST").value_or("<none>");
  }
};

TEST(VolumeListing, QuickModeListsByNameOnTheScreen) {
  Volumes v;
  // The blank answers the menu prompt. That no key is left over, and none was missing, shows that
  // quick mode asks no other question.
  v.f.os.type(" ");
  reports::listVolumes(v.p, true);
  EXPECT_EQ(v.f.screen(),
            onScreen(header(1) + kAlpha + kBeta + kGamma) + "Hit any key for main menu...\r\x1b[K");
  EXPECT_EQ(v.f.os.keysLeft(), 0u);
}

TEST(VolumeListing, SortChoices) {
  struct Case {
    const char* key;
    std::string rows;
  } cases[] = {
      {"0", std::string(kAlpha) + kBeta + kGamma},
      {"1", std::string(kAlpha) + kGamma + kBeta},  // most free space first
      {"U", std::string(kBeta) + kAlpha + kGamma},  // catalogue order
  };
  for (const Case& c : cases) {
    // A fresh fixture for each case, so that neither screen text nor OUT.LST carries over from the
    // one before.
    Volumes v;
    EXPECT_EQ(v.toFile(c.key), header(1) + c.rows) << c.key;
    std::string on = v.p.con.sgrHighlight().text(), off = v.p.con.sgrNormal().text();
    EXPECT_EQ(
        v.f.screen(),
        "Enter " + on + "0" + off + " to sort by volume name, " + on + "1" + off +
            " by free space " + c.key +
            "\nPrinter, screen or disk output (P/S/D)? D\n\nEnter disk file name: \x1b[KOUT.LST\n")
        << c.key;
  }
}

// Keys that begin with "0" pass the order question and are refused at the destination or the file
// name; the others fail at once.
TEST(VolumeListing, RefusedAnswers) {
  struct Case {
    const char* keys;
    const char* tail;
  } cases[] = {
      {"u", "u\nInvalid sort option\n"},
      {"\r", "\r\nInvalid sort option\n"},
      {"2", "2\nInvalid sort option\n"},
      {"0X", "(P/S/D)? X\n\n\aWhat?\n"},
      {"0D\r", "Enter disk file name: \n\n\aWhat?\n"},
      {"0D\x1b", "\n*** Command aborted ***\n"},
  };
  for (const Case& c : cases) {
    Volumes v;
    v.f.os.type(c.keys);
    reports::listVolumes(v.p, false);
    std::string screen = v.f.screen();
    EXPECT_TRUE(screen.ends_with(c.tail)) << c.keys << ": " << screen;
    EXPECT_FALSE(v.f.os.host().contents("OUT.LST")) << c.keys;
  }
  Volumes v;
  // A printer that cannot be opened is reported by name, before any row is tried.
  v.f.os.printerFails = true;
  v.f.os.type("0P");
  reports::listVolumes(v.p, false);
  EXPECT_TRUE(v.f.screen().ends_with("(P/S/D)? P\nUnable to open PRN: for output\n"));
}

TEST(VolumeListing, PagesWithAndWithoutPause) {
  for (int pause : {0, 1}) {
    Volumes v;
    v.p.cfg.printerLines = 4;  // two header lines and two rows a page
    v.p.cfg.pauseAtPageEnd = static_cast<int16_t>(pause);
    EXPECT_EQ(v.toFile("U"),
              header(1) + kBeta + kAlpha + header(2, pause ? "        " : "\f       ") + kGamma)
        << pause;
  }
  for (int pause : {0, 1}) {
    Volumes v;
    v.p.cfg.printerLines = 4;
    v.p.cfg.pauseAtPageEnd = static_cast<int16_t>(pause);
    // P takes one blank for the wait before page 1, and with the pause a second one before page 2.
    // The check for no keys left therefore counts the waits.
    v.f.os.type(pause ? "UP  " : "UP ");
    reports::listVolumes(v.p, false);
    EXPECT_EQ(v.f.os.printed,
              header(1) + kBeta + kAlpha + header(2, pause ? "        " : "\f       ") + kGamma);
    EXPECT_EQ(v.f.os.keysLeft(), 0u) << pause;
  }
}

TEST(VolumeListing, BreakAsksWithDefaultYes) {
  for (const char* answer : {"\r", "n"}) {
    Volumes v;
    v.f.os.type(std::string(answer) + " ");
    // The break comes once the header and the first row are out, so the question appears before
    // the second row.
    v.f.os.breakAfter(onScreen(header(1) + kAlpha).size());
    reports::listVolumes(v.p, true);
    bool goesOn = answer[0] == 'n';
    // The default Y is shown first and then backed over, so the typed answer lands on top of it.
    // The menu prompt follows either answer, hence the blank queued after it.
    EXPECT_EQ(v.f.screen(), onScreen(header(1) + kAlpha) + "Abort printing (Y/N)? Y\b" + answer +
                                "\n" + onScreen(goesOn ? std::string(kBeta) + kGamma : "") +
                                "Hit any key for main menu...\r\x1b[K")
        << answer;
  }
}

TEST(VolumeListing, FullDiskReportsTheOutputError) {
  Volumes v;
  // Falls inside the title line, so the listing fails before its first row.
  v.f.os.host().writeLimit = 50;
  v.f.os.type("0DOUT.LST\r");
  reports::listVolumes(v.p, false);
  EXPECT_TRUE(v.f.screen().ends_with("\aOutput error (full disk?)\n"));
}

}  // namespace
