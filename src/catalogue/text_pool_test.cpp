#include "catalogue/text_pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/storable_text.h"

namespace catalogue {
namespace {

// A text is kept as a text line of the catalogue file can hold it: every
// byte as it is, but a line feed or a zero byte (each becomes _), and no
// more than 254 bytes; absent is no text at all, not an empty one.
TEST(TextPool, KeepsTextsAsTheFileCanStoreThem) {
  struct Case {
    std::string given;
    std::string kept;
  };
  const Case cases[] = {
      {"", ""},
      {"one", "one"},
      {"Caf\x82 \x81"
       "ber na\x8B"
       "ve \x80\xFF\x1b[2J\r",
       "Caf\x82 \x81"
       "ber na\x8B"
       "ve \x80\xFF\x1b[2J\r"},
      {std::string("ab\0cd", 5), "ab_cd"},
      {"a\nb\n", "a_b_"},
      {std::string(254, 'x'), std::string(254, 'x')},
      {std::string(1000, 'x'), std::string(254, 'x')},
  };
  TextPool pool;
  for (const Case& c : cases) {
    const TextId id = pool.add(c.given);
    EXPECT_TRUE(id.present());
    EXPECT_EQ(pool.view(id), c.kept) << c.given.size();
    EXPECT_EQ(std::strlen(pool.c_str(id)), c.kept.size()) << c.given.size();
    EXPECT_EQ(storableText(c.given), c.kept);
  }
  const TextId none;
  EXPECT_FALSE(none.present());
  EXPECT_EQ(pool.view(none), "");
  EXPECT_STREQ(pool.c_str(none), "");
}

// Texts added from the pool itself (a comment copied to another file) are
// whole, however the pool grows meanwhile; earlier ids still give their text.
TEST(TextPool, ATextTakenFromThePoolIsCopiedWhole) {
  TextPool pool;
  TextId first = pool.add("first text");
  std::vector<TextId> ids;
  for (int i = 0; i < 2000; ++i)
    ids.push_back(pool.add(pool.view(ids.empty() ? first : ids.back())));
  EXPECT_EQ(pool.view(ids.back()), "first text");
  EXPECT_EQ(pool.view(first), "first text");
  pool.clear();
  EXPECT_EQ(pool.size(), 0u);
}

// A copy holds the same texts under the same ids, apart from the original;
// a pool moved from is left empty, and takes texts again.
TEST(TextPool, CopiesAndMovesKeepEveryText) {
  TextPool pool;
  const TextId a = pool.add("alpha");
  const TextId b = pool.add(
      "Stra\xE1"
      "e");
  TextPool copy(pool);
  pool.add("only in the original");
  EXPECT_EQ(copy.view(a), "alpha");
  EXPECT_EQ(copy.view(b),
            "Stra\xE1"
            "e");
  EXPECT_EQ(copy.size(), 6u + 7u);  // each text and its terminator
  TextPool moved(std::move(copy));
  EXPECT_EQ(moved.view(b),
            "Stra\xE1"
            "e");
  EXPECT_EQ(copy.size(), 0u);  // NOLINT(bugprone-use-after-move): what a move leaves
  const TextId c = copy.add("again");
  EXPECT_EQ(copy.view(c), "again");
  copy = moved;
  EXPECT_EQ(copy.view(b),
            "Stra\xE1"
            "e");
  EXPECT_EQ(copy.size(), moved.size());
}

// A storable text given with bytes readable after it is kept as it is, and
// the bytes after it (moved with it) are no part of it or of the next one.
TEST(TextPool, AStorableTextIsKeptWithoutWhatFollowsIt) {
  const std::string file = "short\nthe rest of the file, which is longer than one piece of it is";
  TextPool pool;
  std::vector<TextId> ids;
  for (int i = 0; i < 500; ++i) {
    ids.push_back(pool.addStorable(std::string_view(file).substr(0, 5), file.size()));
  }
  ids.push_back(pool.addStorable("tail"));
  for (int i = 0; i < 500; ++i) {
    ASSERT_EQ(pool.view(ids[i]), "short");
    ASSERT_STREQ(pool.c_str(ids[i]), "short");
  }
  EXPECT_STREQ(pool.c_str(ids.back()), "tail");
}

}  // namespace
}  // namespace catalogue
