// Localized comparison and insensitive search.
#include "platform/text.hpp"

#include <gtest/gtest.h>

namespace text = keywren::platform::text;

namespace {

TEST(Text, LocalizedStandardCompare) {
  struct Case {
    const char *a, *b;
    int expected;
  };
  const Case cases[] = {
      {"file9", "file10", -1},  // digit runs by value
      {"Apple", "apple", 0},    // case ignored
      {"apple", "Banana", -1},
      {"b", "a", 1},
      {"", "a", -1},
  };
  for (auto c : cases) EXPECT_EQ(text::localized_standard_compare(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(Text, SearchIgnoresCaseDiacriticsAndWidth) {
  struct Case {
    const char *haystack, *needle;
    bool contains, prefix;
  };
  const Case cases[] = {
      {"CAFÉ Noise", "cafe", true, true},
      {"Cafe\u0301", "café", true, true},             // decomposed vs precomposed
      {"\uFF24\uFF2F\uFF2F\uFF32", "door", true, true},  // full-width letters
      {"Wooden door", "DOOR", true, false},
      {"Wooden door", "window", false, false},
      {"anything", "", true, true},
  };
  for (auto c : cases) {
    EXPECT_EQ(text::contains_insensitive(c.haystack, c.needle), c.contains) << c.haystack << " / " << c.needle;
    EXPECT_EQ(text::starts_with_insensitive(c.haystack, c.needle), c.prefix) << c.haystack << " / " << c.needle;
  }
}

TEST(Text, WhitespaceIsSpaceSeparatorsAndTab) {
  EXPECT_TRUE(text::is_whitespace(U' '));
  EXPECT_TRUE(text::is_whitespace(U'\t'));
  EXPECT_TRUE(text::is_whitespace(U'\u3000'));
  EXPECT_TRUE(text::is_whitespace(U'\u00A0'));
  EXPECT_FALSE(text::is_whitespace(U'\n'));
  EXPECT_EQ(text::trim_whitespace("\u3000 door\tbell \u00A0"), "door\tbell");
  EXPECT_EQ(text::trim_whitespace(" \t "), "");
  EXPECT_EQ(text::split_whitespace("  door \u3000\tbell\nring "),
            (std::vector<std::string_view>{"door", "bell\nring"}));
  EXPECT_TRUE(text::split_whitespace("   ").empty());
}

}  // namespace
