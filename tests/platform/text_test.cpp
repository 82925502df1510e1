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
      // clang-format off
      {"file9", "file10", -1},  // digit runs by value
      {"Apple", "apple", 0},    // case ignored
      {"apple", "Banana", -1},
      {"b", "a", 1},
      {"", "a", -1},
      {"Apple", "banana", -1},
      {"same", "same", 0},
      {"item 9", "ITEM 10", -1},
      {"Cafe\u0301", "café", 0},  // canonically equivalent
      {"cafe", "café", -1},        // accents count
      // clang-format on
  };
  for (auto c : cases) {
    EXPECT_EQ(text::localized_standard_compare(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(text::localized_standard_compare(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
    // Sort keys order bytewise as the comparison orders texts.
    const std::string ka = text::sort_key(c.a), kb = text::sort_key(c.b);
    EXPECT_EQ(ka < kb ? -1 : (ka == kb ? 0 : 1), c.expected) << c.a << " vs " << c.b << " by key";
  }
}

TEST(Text, SearchIgnoresCaseDiacriticsAndWidth) {
  struct Case {
    const char *haystack, *needle;
    bool contains, prefix;
  };
  const Case cases[] = {
      // clang-format off
      {"CAFÉ Noise", "cafe", true, true},
      {"Cafe\u0301", "café", true, true},             // decomposed vs precomposed
      {"\uFF24\uFF2F\uFF2F\uFF32", "door", true, true},  // full-width letters
      {"Wooden door", "DOOR", true, false},
      {"Wooden door", "window", false, false},
      {"anything", "", true, true},
      {"Straße", "STRASSE", true, true},                // full case folding
      {"ネコ ｶﾞｯ", "ガッ", true, false},                // half-width kana, voicing mark dropped
      {"\u0133sbaan", "ijs", false, false},            // a ligature that case folding keeps is not its letters
      {"\u0133sbaan", "\u0132S", true, true},          // but has its cases
      {"\uFB01le", "FILE", true, true},                 // one that full case folding expands is
      {"profile", "\uFB01", true, false},
      {"x\u00B2", "x2", false, false},                 // nor a superscript its digit
      {"Take \u2460", "take 1", false, false},         // nor a circled digit its digit
      // clang-format on
  };
  for (auto c : cases) {
    EXPECT_EQ(text::contains_insensitive(c.haystack, c.needle), c.contains) << c.haystack << " / " << c.needle;
    EXPECT_EQ(text::starts_with_insensitive(c.haystack, c.needle), c.prefix) << c.haystack << " / " << c.needle;
  }
}

TEST(Text, FoldForSearch) {
  EXPECT_EQ(text::fold_for_search("ＡＢＣ Ｅ́"), "abc e");
  EXPECT_EQ(text::fold_for_search("Wooden DOOR"), "wooden door");
  // Syllables stay whole: part of a Hangul syllable does not find the syllable.
  EXPECT_EQ(text::fold_for_search("한국어"), "한국어");
  EXPECT_EQ(text::fold_for_search("한국어").find(text::fold_for_search("하")), std::string::npos);
  EXPECT_FALSE(text::contains_insensitive("한국어", "하"));
  EXPECT_EQ(text::fold_for_search("ガ"), text::fold_for_search("カ"));  // the voicing mark is a diacritic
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
  EXPECT_EQ(text::split_whitespace(" a\tbb\u00A0c\u3000 d "), (std::vector<std::string_view>{"a", "bb", "c", "d"}));
  EXPECT_EQ(text::split_whitespace("a\nb"), (std::vector<std::string_view>{"a\nb"}));
  EXPECT_TRUE(text::split_whitespace(" \t ").empty());
}

}  // namespace
