#include "catalogue/text_pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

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

}  // namespace
}  // namespace catalogue
