/*
 * Tests the UCS search and sort over a seven-row fixture and over the embedded English table.
 * Queries go through search_rows, which returns row indices, or visible_rows, which also takes a
 * column and a direction; catids turns indices into CatIDs so expectations read as names. The
 * parameterised cases set the ranking (CatID field before category, subcategory and synonyms,
 * prefix matches first, all words within one field) and the folding of case, accents, widths and
 * whitespace. The other tests cover column sorting, key-to-column mapping, the expanded state and
 * null texts.
 */
#include "ucs/search.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace keywren::ucs {
namespace {

const SearchRows& fixture() {
  // Built once and shared by every test; its order is the kAll order, which an empty query with no
  // sort column returns unchanged.
  static const SearchRows rows = make_search_rows({
      {"AIRBlow", "AIR", "BLOW", "breath, puff, gust", "Blowing air, wood nowhere"},
      {"DOORWood", "DOORS", "WOOD", "timber, creak", "Wooden doors"},
      {"WOODTonl", "WOOD", "TONAL", "ring, knock", "Tonal wood"},
      {"BOATWash", "BOATS", "WASH", "wake, water", "explanation only xyzzy"},
      {"BOATWake", "BOATS", "WAKE", "water wake", "Wakes"},
      {"FOODCafe", "FOOD & DRINK", "CAFÉ ÉLECTRIQUE", "Straße, naïve", "Accented"},
      {"ANMLCat", "ANIMALS", "家猫", "ネコ, ｶﾞｯ", "Wide and narrow"},
  });
  return rows;
}

// The indices must refer to fixture() rows; tests with rows of their own map indices themselves.
std::vector<std::string> catids(const std::vector<std::uint32_t>& result) {
  std::vector<std::string> out;
  for (auto i : result) out.push_back(fixture().rows[i][kCatId]);
  return out;
}

using Ids = std::vector<std::string>;
const Ids kAll = {"AIRBlow", "DOORWood", "WOODTonl", "BOATWash", "BOATWake", "FOODCafe", "ANMLCat"};

struct SearchCase {
  const char* name;
  const char* query;
  Ids expected;
};

class UcsSearch : public testing::TestWithParam<SearchCase> {};

TEST_P(UcsSearch, Finds) { EXPECT_EQ(catids(search_rows(fixture(), GetParam().query)), GetParam().expected); }

// Each case's name becomes the test's name through the lambda at the end, so names must be unique
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, UcsSearch,
    testing::Values(SearchCase{"EmptyQueryShowsAll", "", kAll},
                    SearchCase{"OnlyWhitespaceShowsAll", " \t\u3000 ", kAll},
                    // CatID wins over category and subcategory, which also hold "wood"; prefix first.
                    SearchCase{"CatIdFieldWinsPrefixFirst", "wood", {"WOODTonl", "DOORWood"}},
                    SearchCase{"CategoryWhenNoCatId", "boats", {"BOATWash", "BOATWake"}},
                    SearchCase{"SubcategoryWhenNothingEarlier", "tonal", {"WOODTonl"}},
                    SearchCase{"SynonymsLast", "timber", {"DOORWood"}},
                    SearchCase{"ExplanationNeverSearched", "xyzzy", {}},
                    SearchCase{"AllWordsInOneField", "creak timber", {"DOORWood"}},
                    SearchCase{"WordsInDifferentFieldsDoNotMatch", "tonal ring", {}},
                    // Both rows hold both words; only the first word decides the order.
                    SearchCase{"FirstWordDecidesPrefix", "water wake", {"BOATWake", "BOATWash"}},
                    SearchCase{"SecondWordDoesNotReorder", "wake water", {"BOATWash", "BOATWake"}},
                    SearchCase{"RunsOfWhitespace", "  creak \t  timber ", {"DOORWood"}},
                    SearchCase{"CaseAndAccentsIgnored", "cafe electrique", {"FOODCafe"}},
                    SearchCase{"AccentTypedFindsPlain", "ÄIRBLÖW", {"AIRBlow"}},
                    SearchCase{"DecomposedEqualsPrecomposed", "cafe\u0301", {"FOODCafe"}},
                    SearchCase{"SharpSFoldsToSs", "strasse", {"FOODCafe"}},
                    SearchCase{"FullWidthLetters", "ｗｏｏｄ", {"WOODTonl", "DOORWood"}},
                    SearchCase{"HalfWidthKanaFindsFullWidth", "ガッ", {"ANMLCat"}},
                    SearchCase{"IdeographicSpaceSeparates", "ネコ\u3000ｶﾞｯ", {"ANMLCat"}},
                    SearchCase{"LineFeedIsNotWhitespace", "creak\ntimber", {}}, SearchCase{"NoMatch", "zzzz", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UcsSort, ColumnSortReplacesPrefixOrder) {
  const SearchRows& rows = fixture();
  // Search order puts the prefix row first; a CatID sort ascending and descending replaces it.
  EXPECT_EQ(catids(visible_rows(rows, "wood", {0, true})), (Ids{"DOORWood", "WOODTonl"}));
  EXPECT_EQ(catids(visible_rows(rows, "wood", {0, false})), (Ids{"WOODTonl", "DOORWood"}));
  // Column 1 is category; the two BOATS rows tie and are expected in table order, BOATWash before
  // BOATWake.
  EXPECT_EQ(catids(visible_rows(rows, "", {1, true})),
            (Ids{"AIRBlow", "ANMLCat", "BOATWash", "BOATWake", "DOORWood", "FOODCafe", "WOODTonl"}));
  // Column -1 means no sort, so the empty query keeps table order.
  EXPECT_EQ(catids(visible_rows(rows, "", {-1, true})), kAll);
}

TEST(UcsSort, EachColumnBothWays) {
  SearchRows rows = make_search_rows({
      {"b10", "x", "Item 10", "beta", ""},
      {"B9", "y", "item 9", "Alpha", ""},
      {"a2", "z", "ITEM 2", "gamma", ""},
  });
  auto order = [&](int column, bool ascending) {
    std::vector<std::string> out;
    for (auto i : visible_rows(rows, "", {column, ascending})) out.push_back(rows.rows[i][kCatId]);
    return out;
  };
  EXPECT_EQ(order(0, true), (Ids{"a2", "B9", "b10"}));  // case-insensitive, digits by value
  EXPECT_EQ(order(0, false), (Ids{"b10", "B9", "a2"}));
  // Categories x, y and z give b10, B9, a2.
  EXPECT_EQ(order(1, true), (Ids{"b10", "B9", "a2"}));
  EXPECT_EQ(order(1, false), (Ids{"a2", "B9", "b10"}));
  // Subcategories compare 2, 9 and 10 by value and ignore case.
  EXPECT_EQ(order(2, true), (Ids{"a2", "B9", "b10"}));
  EXPECT_EQ(order(2, false), (Ids{"b10", "B9", "a2"}));
  EXPECT_EQ(order(3, true), (Ids{"B9", "b10", "a2"}));
  EXPECT_EQ(order(3, false), (Ids{"a2", "b10", "B9"}));
}

TEST(UcsSort, SortColumnForKey) {
  EXPECT_EQ(sort_column_for_key("catid"), 0);
  EXPECT_EQ(sort_column_for_key("category"), 1);
  EXPECT_EQ(sort_column_for_key("subcategory"), 2);
  EXPECT_EQ(sort_column_for_key("synonyms"), 3);
  // An unknown key falls back to column 3, the same as synonyms.
  EXPECT_EQ(sort_column_for_key("anything"), 3);
}

TEST(UcsSearch, ExpandedState) {
  // With the third argument false both queries expect true; with it true, an empty query or a
  // count of 0 expects false, and a non-empty query with a count expects true.
  EXPECT_TRUE(wants_expanded("", 0, false));
  EXPECT_TRUE(wants_expanded("x", 0, false));
  EXPECT_FALSE(wants_expanded("", 5, true));
  EXPECT_FALSE(wants_expanded("zzz", 0, true));
  EXPECT_TRUE(wants_expanded("wood", 2, true));
  EXPECT_TRUE(wants_expanded("  ", 7, true));  // whitespace is still a query
}

TEST(UcsSearch, NullTextsReadAsEmpty) {
  // The second row is all null, so every field, the explanation too, reads as an empty string.
  UcsRow raw[2] = {{"ID1", nullptr, "sub", nullptr, nullptr}, {nullptr, nullptr, nullptr, nullptr, nullptr}};
  auto rows = rows_from_table(raw, 2);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][kCatId], "ID1");
  EXPECT_EQ(rows[0][kCategory], "");
  EXPECT_EQ(rows[1][kExplanation], "");
  // A null table yields no rows whatever count is given.
  EXPECT_TRUE(rows_from_table(nullptr, 5).empty());
}

TEST(UcsSearch, EmbeddedEnglishRows) {
  // build_tables must succeed before ucs_rows_for_language is read; index 0 is English.
  ASSERT_EQ(build_tables(), Error::None);
  std::size_t count = 0;
  const UcsRow* english = ucs_rows_for_language(0, &count);
  SearchRows rows = make_search_rows(rows_from_table(english, count));
  auto result = search_rows(rows, "airblow");
  ASSERT_FALSE(result.empty());
  EXPECT_EQ(rows.rows[result[0]][kCatId], "AIRBlow");
  // An empty query returns every row, so this is the English table's row count.
  EXPECT_EQ(search_rows(rows, "").size(), 753u);
}

}  // namespace
}  // namespace keywren::ucs
