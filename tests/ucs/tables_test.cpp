/*
 * Tests the UCS category list parser, the per-language row tables built from its records, the
 * start-up build that publishes them and warns on standard error, and the language table. Inputs
 * come from line_of and list_of: a BOM and a header, then CR LF joined lines of numbered fields,
 * so each expected text names the column it came from. Parsing yields records of views into the
 * input plus a count of skipped lines. build_row_tables then copies those records into one
 * arena-backed table of terminated strings per language. The build tests share process-wide state,
 * so each one reads back what its own latest build_tables call published.
 */
#include "ucs/tables.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace keywren::ucs {
namespace {

// A line of `n` fields "c0", "c1", ..., with some fields replaced as written.
std::string line_of(std::size_t n, std::vector<std::pair<std::size_t, std::string>> replace = {}) {
  std::vector<std::string> fields;
  for (std::size_t i = 0; i < n; ++i) fields.push_back("c" + std::to_string(i));
  // Replacement indexes must be below n. A text holding commas or quotes is placed as written, so
  // it can change how the parser splits the line.
  for (auto& [i, text] : replace) fields[i] = text;
  std::string out;
  // Fields are joined by commas with none before the first, e.g. n = 3 gives "c0,c1,c2".
  for (std::size_t i = 0; i < n; ++i) out += (i ? "," : "") + fields[i];
  return out;
}

// A list text: BOM and header, then the lines joined by CR LF (none after the last).
std::string list_of(const std::vector<std::string>& lines) {
  // The header is only there to be skipped up to its line feed; its column names play no part in
  // the checks.
  std::string out =
      "\xEF\xBB\xBF"
      "Category,SubCategory,CatID";
  // CR LF goes before each line, so the text ends without a line break and the last field carries
  // no CR. Two lines give BOM, header, CR LF, L1, CR LF, L2.
  for (const auto& l : lines) out += "\r\n" + l;
  return out;
}

TEST(UcsParse, EveryColumnLandsInItsPlace) {
  base::Arena arena;
  // A 63-field line is the full record: columns 0 to 5, then three columns for each of the 19
  // further languages.
  std::string text = list_of({line_of(63)});
  auto parsed = parse_category_list(text, arena);
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->records.size(), 1u);
  EXPECT_EQ(parsed->skipped, 0u);
  const UcsRecord& r = parsed->records[0];
  EXPECT_EQ(r.catid(), "c2");
  EXPECT_EQ(r.explanation(), "c4");
  EXPECT_EQ(r.category(0), "c0");
  EXPECT_EQ(r.subcategory(0), "c1");
  EXPECT_EQ(r.synonyms(0), "c5");
  for (std::size_t k = 1; k < kLanguageCount; ++k) {
    // Language 0 takes columns 0, 1 and 5, and language k from 1 on starts at 6 + 3(k-1). So k =
    // 19 lands on 60, 61 and 62, the last of the 63 fields.
    std::size_t col = 6 + 3 * (k - 1);
    EXPECT_EQ(r.category(k), "c" + std::to_string(col)) << k;
    EXPECT_EQ(r.subcategory(k), "c" + std::to_string(col + 1)) << k;
    EXPECT_EQ(r.synonyms(k), "c" + std::to_string(col + 2)) << k;
  }
  // The last field lost its line end; nothing holds CatShort (column 3).
  EXPECT_EQ(r.synonyms(19), "c62");
  // r.texts holds every stored text, so c3 appearing nowhere shows that CatShort is dropped rather
  // than moved into another slot.
  for (std::string_view t : r.texts) EXPECT_NE(t, "c3");
  // Records are views into the text, not copies.
  EXPECT_GE(r.catid().data(), text.data());
  EXPECT_LT(r.catid().data(), text.data() + text.size());
}

// One cleaning case for column 5. Its name becomes the test name's suffix through the
// instantiation's name generator.
struct FieldCase {
  const char* name;
  const char* written;   // as it stands in the line, column 5 (English synonyms)
  const char* expected;  // the record's text
};

class UcsFieldCleaning : public testing::TestWithParam<FieldCase> {};

TEST_P(UcsFieldCleaning, Column) {
  base::Arena arena;
  // Only column 5 is replaced, so a comma in it that split the field would shift explanation and
  // category(1) away from c4 and c6.
  std::string text = list_of({line_of(63, {{5, GetParam().written}})});
  auto parsed = parse_category_list(text, arena);
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->records.size(), 1u) << "skipped " << parsed->skipped;
  EXPECT_EQ(parsed->records[0].synonyms(0), GetParam().expected);
  EXPECT_EQ(parsed->records[0].explanation(), "c4");  // the fields around it are untouched
  EXPECT_EQ(parsed->records[0].category(1), "c6");
}

// Quotes are removed only where they wrap the field. Inner doubled quotes stay as written, blanks
// are never trimmed, and CRs at either end are removed. In QuoteInMiddleOnlyFlips the two quotes
// switch quoting on and off, so the comma between them does not split the field, yet both quotes
// stay in the text.
INSTANTIATE_TEST_SUITE_P(Cases, UcsFieldCleaning,
                         testing::Values(FieldCase{"QuotedCommas", "\"blow, puff, gust\"", "blow, puff, gust"},
                                         FieldCase{"DoubledQuotesStay", "\"say \"\"hi\"\", twice\"",
                                                   "say \"\"hi\"\", twice"},
                                         FieldCase{"LeadingBlankStays", " puff", " puff"},
                                         FieldCase{"BlanksInsideQuotesStay", "\" puff, gust \"", " puff, gust "},
                                         FieldCase{"QuoteInMiddleOnlyFlips", "a\"b,c\"d", "a\"b,c\"d"},
                                         FieldCase{"LoneQuoteAtEnds", "\"\"", ""}, FieldCase{"Empty", "", ""},
                                         FieldCase{"CarriageReturnsAtEndsGo", "\r\rpuff\r", "puff"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A line is accepted with 63 or more fields, and only the first 63 are read; 62 is too few.
TEST(UcsParse, FieldCountDecidesAcceptance) {
  base::Arena arena;
  // The four lines have 62, 64, 63 and 1000 fields. Only the first is skipped, and the other three
  // remain as records in input order.
  std::string text = list_of(
      {line_of(62), line_of(64, {{2, "LONG"}, {63, "extra"}}), line_of(63, {{2, "OK"}}), line_of(1000, {{2, "HUGE"}})});
  auto parsed = parse_category_list(text, arena);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->skipped, 1u);
  ASSERT_EQ(parsed->records.size(), 3u);
  EXPECT_EQ(parsed->records[0].catid(), "LONG");
  EXPECT_EQ(parsed->records[0].synonyms(19), "c62");  // field 64 ignored
  EXPECT_EQ(parsed->records[1].catid(), "OK");
  EXPECT_EQ(parsed->records[2].catid(), "HUGE");
}

// The quote never closes, so every comma after it stays inside one field and the line ends up
// short. The next, well-formed line still parses, so quoting does not carry over to the following
// line.
TEST(UcsParse, UnbalancedQuoteSwallowsTheRestOfTheLine) {
  base::Arena arena;
  auto parsed = parse_category_list(list_of({line_of(63, {{5, "\"open, never closed"}}), line_of(63)}), arena);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->skipped, 1u);
  EXPECT_EQ(parsed->records.size(), 1u);
}

TEST(UcsParse, LinesSplitAtEveryLineFeedEvenInsideQuotes) {
  base::Arena arena;
  // The quoted line break cuts both halves short: two skipped lines.
  auto parsed = parse_category_list(list_of({line_of(63, {{4, "\"first\nsecond\""}})}), arena);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->skipped, 2u);
  EXPECT_TRUE(parsed->records.empty());
}

// The header line is skipped up to and including its line feed and the rest split into
// lines, so even a text without any line feed leaves one empty line behind the header.
TEST(UcsParse, HeaderOnly) {
  // The empty text and a bare line feed behave like a header alone: one empty line, one skip.
  for (std::string_view text : {"Category,SubCategory", "", "Category,SubCategory\r\n", "\n"}) {
    base::Arena arena;
    auto parsed = parse_category_list(text, arena);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->records.size(), 0u) << text;
    EXPECT_EQ(parsed->skipped, 1u) << text;
  }
}

// Both stages take the arena they are given and report OutOfMemory rather than returning part of
// their output.
TEST(UcsParse, RunsOutOfMemoryCleanly) {
  std::string text = list_of(std::vector<std::string>(10, line_of(63)));
  base::Arena tiny(4096, 4096);  // the record array alone needs more
  auto parsed = parse_category_list(text, tiny);
  ASSERT_FALSE(parsed);
  EXPECT_EQ(parsed.error(), Error::OutOfMemory);

  // A default arena parses the same text, so the second failure belongs to build_row_tables alone.
  base::Arena arena;
  auto ok = parse_category_list(text, arena);
  ASSERT_TRUE(ok);
  base::Arena tiny_rows(4096, 4096);  // 20 languages of rows do not fit
  auto tables = build_row_tables(ok->records, tiny_rows);
  ASSERT_FALSE(tables);
  EXPECT_EQ(tables.error(), Error::OutOfMemory);
}

TEST(UcsRowTables, EveryTextIsItsOwnTerminatedCopy) {
  base::Arena arena;
  // Record one has a quoted explanation containing a comma; it must come out unquoted in every
  // table.
  std::string text = list_of({line_of(63, {{2, "AAA"}, {4, "\"expl, with comma\""}}), line_of(63, {{2, "BBB"}})});
  auto parsed = parse_category_list(text, arena);
  ASSERT_TRUE(parsed);
  auto tables = build_row_tables(parsed->records, arena);
  ASSERT_TRUE(tables);
  for (std::size_t k = 0; k < kLanguageCount; ++k) {
    const RowTable& t = (*tables)[k];
    ASSERT_EQ(t.count, 2u);
    EXPECT_STREQ(t.rows[0].catid, "AAA");
    EXPECT_STREQ(t.rows[1].catid, "BBB");
    EXPECT_STREQ(t.rows[0].explanation, "expl, with comma");
    // The column mapping matches EveryColumnLandsInItsPlace, with language 0's synonyms taken from
    // column 5.
    std::size_t col = k == 0 ? 0 : 6 + 3 * (k - 1);
    EXPECT_EQ(t.rows[0].category, "c" + std::to_string(col));
    EXPECT_EQ(t.rows[0].subcategory, "c" + std::to_string(col + 1));
    EXPECT_EQ(t.rows[0].synonyms, "c" + std::to_string(k == 0 ? 5 : col + 2));
    // Rows hold their own copies, not pointers into the parsed text.
    EXPECT_NE(static_cast<const void*>(t.rows[0].catid), static_cast<const void*>(parsed->records[0].catid().data()));
  }
  // Even a text that every language shares, such as the explanation, is copied separately for each
  // table.
  EXPECT_NE(tables->at(0).rows[0].explanation, tables->at(1).rows[0].explanation);

  // An empty record list still yields one table per language, each with null rows and a zero
  // count.
  auto empty = build_row_tables({}, arena);
  ASSERT_TRUE(empty);
  for (const RowTable& t : *empty) {
    EXPECT_EQ(t.rows, nullptr);
    EXPECT_EQ(t.count, 0u);
  }
}

// Runs the start-up build on a text and returns what went to standard error.
std::string build_and_capture(std::string_view text, Error& result) {
  // NO_COLOR keeps colour codes out of the captured warning, so it can be compared as plain text.
  setenv("NO_COLOR", "1", 1);
  testing::internal::CaptureStderr();
  // Builds into the process arena, so the published tables outlive this call for the lookups that
  // follow it.
  result = build_tables(text, base::process_arena());
  return testing::internal::GetCapturedStderr();
}

TEST(UcsBuild, SkippedLinesGiveOneWarningLine) {
  // An extra line feed at the end is one empty line: one skipped line, one warning.
  std::string text = list_of({line_of(63, {{2, "ONE"}}), line_of(63, {{2, "TWO"}})}) + "\r\n";
  Error result{};
  std::string err = build_and_capture(text, result);
  EXPECT_EQ(result, Error::None);
  EXPECT_EQ(err, "warning: UCS: skipped 1 malformed row(s) in _categorylist.csv\n");
  // Seeded with 99 so the check proves that count was written.
  std::size_t count = 99;
  // Any language index gives the same two rows, because the lines differ only in CatID.
  const UcsRow* rows = ucs_rows_for_language(3, &count);
  ASSERT_EQ(count, 2u);
  EXPECT_STREQ(rows[1].catid, "TWO");

  // Three lines are skipped here: the two-field line, the empty one and the 62-field one. Only the
  // 63-field line is kept.
  text = list_of({line_of(2), line_of(63), "", line_of(62)});
  err = build_and_capture(text, result);
  EXPECT_EQ(err, "warning: UCS: skipped 3 malformed row(s) in _categorylist.csv\n");
  // skipped_rows_text gives the warning without its "warning: " prefix and its line end.
  EXPECT_EQ(skipped_rows_text(12), "UCS: skipped 12 malformed row(s) in _categorylist.csv");
}

TEST(UcsBuild, TextWithoutALineFeedWarnsOfOneSkippedLine) {
  Error result{};
  EXPECT_EQ(build_and_capture("\xEF\xBB\xBF"
                              "Category,SubCategory,CatID",
                              result),
            "warning: UCS: skipped 1 malformed row(s) in _categorylist.csv\n");
  EXPECT_EQ(result, Error::None);
  // A successful build with no records still publishes an empty record list.
  EXPECT_TRUE(ucs_records().empty());
}

TEST(UcsBuild, EmbeddedList) {
  std::string_view list = embedded_category_list();
  ASSERT_GE(list.size(), 3u);
  EXPECT_EQ(list.substr(0, 3), "\xEF\xBB\xBF");
  // This is the exact byte size of the embedded list, so any change to the list shows here.
  EXPECT_EQ(list.size(), 1348890u);

  Error result{};
  std::string err = build_and_capture(list, result);
  ASSERT_EQ(result, Error::None);
  // An empty standard error means the embedded list has no malformed line.
  EXPECT_EQ(err, "");
  ASSERT_EQ(ucs_records().size(), 753u);

  const UcsRow* english = nullptr;
  for (std::uint32_t k = 0; k < kLanguageCount; ++k) {
    std::size_t count = 0;
    const UcsRow* rows = ucs_rows_for_language(k, &count);
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(count, 753u) << k;
    EXPECT_EQ(rows, ucs_row_tables()[k].rows);
    EXPECT_STREQ(rows[0].catid, "AIRBlow") << k;
    EXPECT_STREQ(rows[752].catid, "WOODTonl") << k;
    if (k == 0) english = rows;
    // Explanation and CatID match English row by row in every language, so all tables share one
    // row order.
    for (std::size_t i = 0; i < count; ++i) {
      ASSERT_STREQ(rows[i].explanation, english[i].explanation) << k << " " << i;
      ASSERT_STREQ(rows[i].catid, english[i].catid);
    }
  }
  EXPECT_STREQ(english[0].category, "AIR");
  std::size_t n = 0;
  EXPECT_STREQ(ucs_rows_for_language(1, &n)[0].subcategory, "SOUFFLE");
  EXPECT_STREQ(ucs_rows_for_language(14, &n)[0].category, "ВОЗДУХ");
}

// A failed build leaves the tables and records from the previous build published.
TEST(UcsBuild, OutOfMemoryPublishesNothing) {
  Error result{};
  build_and_capture(list_of({line_of(63, {{2, "KEPT"}})}), result);
  ASSERT_EQ(result, Error::None);
  base::Arena tiny(4096, 4096);
  std::string big = list_of(std::vector<std::string>(10, line_of(63)));
  // This build uses its own tiny arena, not the process arena.
  EXPECT_EQ(build_tables(big, tiny), Error::OutOfMemory);
  std::size_t count = 0;
  const UcsRow* rows = ucs_rows_for_language(0, &count);
  ASSERT_EQ(count, 1u);
  EXPECT_STREQ(rows[0].catid, "KEPT");
  EXPECT_EQ(ucs_records().size(), 1u);
  EXPECT_EQ(ucs_rows_for_language(0, nullptr), rows);  // a null count is not written
}

TEST(UcsBuild, RowsForLanguageOutOfRange) {
  // Any index at or past the language count returns null and writes zero to count.
  for (std::uint32_t lang : {20u, 21u, 0xFFFFFFFFu}) {
    std::size_t count = 7;
    EXPECT_EQ(ucs_rows_for_language(lang, &count), nullptr);
    EXPECT_EQ(count, 0u);
  }
}

TEST(UcsLanguages, TableInEnumOrder) {
  ASSERT_EQ(ucs_language_table.size(), 20u);
  EXPECT_STREQ(ucs_language_table[0].flag, "\U0001F1FA\U0001F1F8");
  EXPECT_STREQ(ucs_language_table[0].name, "English");
  EXPECT_STREQ(ucs_language_table[5].name, "Português (Brasil)");
  EXPECT_STREQ(ucs_language_table[7].name, "繁體中文 (臺灣)");
  EXPECT_STREQ(ucs_language_table[15].flag, "\U0001F1FA\U0001F1E6");
  EXPECT_STREQ(ucs_language_table[19].flag, "\U0001F1F0\U0001F1F7");
  EXPECT_STREQ(ucs_language_table[19].name, "한국어");
  // Every flag is a pair of four-byte UTF-8 characters, eight bytes in all.
  for (const UcsLanguage& l : ucs_language_table)
    EXPECT_EQ(std::strlen(l.flag), 8u) << l.name;  // two regional indicators
}

}  // namespace
}  // namespace keywren::ucs
