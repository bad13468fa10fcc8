#include "catalogue/record_arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_notices.h"
#include "catalogue/record_ref.h"
#include "support/catalogue_bytes.h"
#include "support/catalogue_fixture.h"
#include "support/memory_drive.h"

namespace catalogue {
namespace {

/// Counts its destructions.
struct Counted {
  explicit Counted(int& gone) : gone_(&gone) {}
  ~Counted() { ++*gone_; }
  int* gone_;
  uint64_t payload = 7;
};

TEST(RecordArena, PiecesAreAlignedAndBlocksGoTogether) {
  RecordArena arena;
  auto* a = static_cast<char*>(arena.allocate(3, 1));
  auto* b = static_cast<char*>(arena.allocate(5, 2));
  auto* c = static_cast<uint64_t*>(arena.allocate(sizeof(uint64_t), alignof(uint64_t)));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 2, 0u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(c) % alignof(uint64_t), 0u);
  EXPECT_GE(b, a + 3);
  // A piece larger than a block gets a block of its own; a table too.
  auto* big = static_cast<char*>(arena.allocate(size_t{3} << 20, 1));
  big[(size_t{3} << 20) - 1] = 'x';
  arena.allocateBlock(1000);
  EXPECT_GE(arena.held(), (size_t{3} << 20) + 1000);
  arena.release();
  EXPECT_EQ(arena.held(), 0u);
  EXPECT_NE(arena.allocate(10, 1), nullptr);  // usable again
}

TEST(RecordArena, TheLastPieceOfABlockMayBeReadPastItsEnd) {
  // Pieces are handed out until a second block begins; the last piece of
  // the first is read kReadSlack bytes on (a sanitizer build sees any read
  // outside the block).
  RecordArena arena;
  char* last = static_cast<char*>(arena.allocate(1, 1));
  for (int n = 0; n < (1 << 20); ++n) {
    char* piece = static_cast<char*>(arena.allocate(1, 1));
    if (piece != last + 1) break;  // a new block: `last` ended the one before
    last = piece;
  }
  *last = 'z';
  char past[RecordArena::kReadSlack + 1];
  std::memcpy(past, last, sizeof past);
  EXPECT_EQ(past[0], 'z');
}

TEST(RecordRef, HeapRecordsAreDeletedAndArenaRecordsOnlyDestroyed) {
  int gone = 0;
  RecordArena arena;
  {
    RecordRef<Counted> heap(std::make_unique<Counted>(gone));
    auto* place = static_cast<Counted*>(arena.allocate(sizeof(Counted), alignof(Counted)));
    RecordRef<Counted> kept = RecordRef<Counted>::inArena(new (place) Counted(gone));
    EXPECT_FALSE(heap.inArena());
    EXPECT_TRUE(kept.inArena());
    EXPECT_EQ(kept.get(), place);
    EXPECT_EQ(kept->payload, 7u);

    RecordRef<Counted> moved = std::move(kept);
    EXPECT_FALSE(kept);
    EXPECT_TRUE(moved.inArena());
    moved = std::move(heap);  // the arena record is destroyed, the heap one taken over
    EXPECT_EQ(gone, 1);
    EXPECT_FALSE(moved.inArena());
    moved = std::make_unique<Counted>(gone);
    EXPECT_EQ(gone, 2);
    moved = nullptr;
    EXPECT_EQ(gone, 3);
    EXPECT_TRUE(moved == nullptr);
  }
  EXPECT_EQ(gone, 3);
}

TEST(OwnedText, ATextInTheArenaIsLeftThereAndReplacedLikeAnyOther) {
  RecordArena arena;
  auto* start = static_cast<char*>(arena.allocate(5 + OwnedText::kOverhead, 2));
  start[0] = OwnedText::lengthByte(5);
  std::memcpy(start + 1, "arena", 6);
  OwnedText text;
  text.setInArena(start);
  EXPECT_STREQ(text.c_str(), "arena");
  EXPECT_EQ(text.size(), 5u);
  OwnedText moved = std::move(text);
  EXPECT_FALSE(text.present());
  EXPECT_EQ(moved.view(), "arena");
  moved.set("on the heap");  // the arena's copy stays as it was
  EXPECT_STREQ(start + 1, "arena");
  EXPECT_EQ(moved.view(), "on the heap");
  moved.setInArena(start);
  moved.reset();
  EXPECT_STREQ(start + 1, "arena");
}

TEST(OwnedText, TextsAreKeptAsTheFileCanStoreThem) {
  struct Case {
    std::string given;
    size_t size;
  };
  const Case cases[] = {
      {"", 0},
      {"one", 3},
      {std::string(254, 'x'), 254},
      {std::string(255, 'x'), 254},  // the longest a text line holds
      {std::string(1000, 'x'), 254},
      {std::string("ab\0cd", 5), 5},  // ab_cd
      {"a\nb", 3},                    // a_b
  };
  for (const Case& c : cases) {
    OwnedText text(c.given);
    EXPECT_EQ(text.size(), c.size) << c.given.size();
    EXPECT_EQ(std::strlen(text.c_str()), c.size) << c.given.size();
    EXPECT_EQ(text.view(), storableText(c.given)) << c.given.size();
  }
  EXPECT_EQ(OwnedText().size(), 0u);
}

// A load puts the records and texts in the catalogue's arena; whatever the
// commands do with them afterwards (edit a text, remove a disk, load again)
// leaves nothing behind, and freeing the catalogue gives the arena back.
TEST(RecordArena, ALoadedCatalogueLivesInItsArena) {
  testing_support::CatalogueFixture f;
  testing_support::CatalogueBytes b;
  b.line("DRAVENTO").line("3.1").word(2).word(2).word(3);
  b.volume("ONE", 362496, 1024, 2, 1, 0x0E26, 'N');
  b.volume("TWO", 362496, 1024, 1, 0, 0x0E26, 'N');
  b.dir(0, "Root").dir(0, "\\UTIL");
  b.file("A", "TXT", 0, 1).with("first comment").with("Docs");
  b.file("B", "TXT", 0, 0).none().none();
  b.file("C", "TXT", 1, 0).with("second").none();
  for (int round = 0; round < 2; ++round) {
    platform::StringFile in(b.s);
    ASSERT_EQ(readCatalogue(f.cat, f.con, in, "X.DIR", f.limits), LoadOutcome::Loaded);
    EXPECT_TRUE(f.cat.files[0].inArena());
    EXPECT_GT(f.cat.arena.held(), 0u);
    EXPECT_STREQ(f.cat.dirPath[1].c_str(), "\\UTIL");
    EXPECT_STREQ(f.cat.file(0).comment.c_str(), "first comment");
    f.cat.file(0).comment.set("edited");
    f.cat.file(2).category.set("New");
  }
  EXPECT_TRUE(removeVolume(f.cat, f.con, "ONE        ", "deleted"));
  ASSERT_EQ(f.cat.fileCount, 1);
  EXPECT_STREQ(f.cat.file(0).name, "C");
  EXPECT_STREQ(f.cat.file(0).comment.c_str(), "second");
  EXPECT_STREQ(f.cat.file(0).category.c_str(), "New");
  freeCatalogue(f.cat, f.con);
  EXPECT_EQ(f.cat.arena.held(), 0u);
  for (auto& file : f.cat.files) EXPECT_FALSE(file);
}

}  // namespace
}  // namespace catalogue
