// Key codes: the whole table both ways, the gaps, the text form and the display texts.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "action/key_codes.hpp"

namespace {

namespace keys = keywren::event_tap::keys;
using keys::Code;
using keywren::Error;

// Walks the table once: each entry must be unique by both name and code, must round-trip through
// key_name, key_from_name and key_from_code, and must fit kMaxKeyNameLength, so a new key has to
// keep all three lookups in step.
TEST(KeyCodes, TableHolds101KeysWithDistinctNamesAndCodes) {
  const auto& values = keys::Code_desc.values;
  ASSERT_EQ(values.size(), 101u);
  EXPECT_EQ(keys::Code_desc.name, "event_tap.keys.Code");
  // The descriptor declares 16 unsigned bits, so generic enum writers treat key codes as values
  // from 0 to 65535.
  EXPECT_EQ(keys::Code_desc.bits, 16);
  EXPECT_FALSE(keys::Code_desc.is_signed);
  std::set<std::string_view> names;
  std::set<std::int64_t> codes;
  for (const auto& v : values) {
    SCOPED_TRACE(std::string(v.name));
    EXPECT_TRUE(names.insert(v.name).second);
    EXPECT_TRUE(codes.insert(v.value).second);
    // The table stores codes as int64; every tabled value is a valid Code, so the cast is exact.
    const auto code = static_cast<Code>(v.value);
    EXPECT_EQ(keys::key_name(code), v.name);
    EXPECT_EQ(keys::key_from_name(v.name), code);
    // key_from_code takes a uint32; the 16-bit unsigned table values always fit it.
    EXPECT_EQ(keys::key_from_code(static_cast<std::uint32_t>(v.value)), code);
    EXPECT_LE(v.name.size(), keys::kMaxKeyNameLength);
  }
}

// Declared order is not code order: positions and codes are listed apart.
TEST(KeyCodes, DeclaredOrderAndCodesAreTheTablesOwn) {
  // Each row pairs a position in Code_desc.values with the name and code expected there, so one
  // row checks both the declared order and the code.
  struct Row {
    std::size_t position;
    std::string_view name;
    std::int64_t code;
  };
  // The sampled rows show that position and code differ: "b" sits at position 10 with code 11,
  // digit "1" at 26 has code 18, and "section" is last at position 100 with code 10.
  const Row rows[] = {
      // clang-format off
      {0, "a", 0},          {9, "v", 9},           {10, "b", 11},
      {17, "o", 31},        {26, "1", 18},         {30, "5", 23},
      {31, "6", 22},        {35, "0", 29},         {47, "return_key", 36},
      {50, "delete", 51},   {51, "forward_delete", 117}, {56, "up", 126},
      {61, "f1", 122},      {77, "f17", 64},       {80, "f20", 90},
      {81, "keypad_0", 82}, {92, "keypad_multiply", 67}, {99, "caps_lock", 57},
      {100, "section", 10},
      // clang-format on
  };
  for (const auto& r : rows) {
    EXPECT_EQ(keys::Code_desc.values[r.position].name, r.name);
    EXPECT_EQ(keys::Code_desc.values[r.position].value, r.code);
  }
  // The enumerators carry the codes themselves; delete_ keeps its trailing underscore because
  // delete is a C++ keyword.
  EXPECT_EQ(static_cast<int>(Code::digit_1), 18);
  EXPECT_EQ(static_cast<int>(Code::delete_), 51);
  EXPECT_EQ(static_cast<int>(Code::section), 10);
}

TEST(KeyCodes, CodesOutsideTheTableNameNoKey) {
  // Codes 0 to 126 minus these 26 gaps leave 127 - 26 = 101 codes, which is the table size checked
  // above.
  const std::set<std::uint32_t> gaps = {52, 54, 55, 56, 58, 59, 60, 61,  62,  63,  66,  68,  70,
                                        72, 73, 74, 77, 93, 94, 95, 102, 104, 108, 110, 112, 114};
  for (std::uint32_t code = 0; code < 300; ++code) {
    // A code names a key exactly when it is at most 126 and not a gap; the loop runs to 300 to
    // cover values past the end of the table.
    const bool member = code <= 126 && !gaps.contains(code);
    EXPECT_EQ(keys::key_from_code(code).has_value(), member) << code;
  }
  // 65536 + 36 would read as 36 (return_key) if the high bits were dropped, so the lookup must use
  // the full 32-bit value.
  EXPECT_EQ(keys::key_from_code(65536 + 36), std::nullopt);
  // key_name gives an empty text for a value the table lacks, both inside the range (52) and
  // beyond it (500).
  EXPECT_EQ(keys::key_name(static_cast<Code>(52)), "");
  EXPECT_EQ(keys::key_name(static_cast<Code>(500)), "");
}

// Name lookup matches the whole text with exact case; it does not trim spaces and does not match
// prefixes.
TEST(KeyCodes, NameLookupIsExactAndBounded) {
  EXPECT_EQ(keys::key_from_name("return_key"), Code::return_key);
  EXPECT_EQ(keys::key_from_name("keypad_multiply"), Code::keypad_multiply);  // longest, 15 bytes
  for (std::string_view miss :
       {"", "return", "Return", "RETURN_KEY", "A", "return_key ", " a", "keypad_multiplyx", "f21", "10"})
    EXPECT_EQ(keys::key_from_name(miss), std::nullopt) << miss;
  // The two bytes "a" and NUL must not match "a", so the comparison uses the view's length rather
  // than stopping at a NUL.
  EXPECT_EQ(keys::key_from_name(std::string_view("a\0", 2)), std::nullopt);
}

// Name first, then the key code as a decimal integer.
TEST(KeyCodes, TextFormTakesNamesThenCodes) {
  // A case with no code must fail with InvalidEnumTag; a case with a code must succeed with
  // exactly that code.
  struct Case {
    std::string_view text;
    std::optional<int> code;  // nothing: InvalidEnumTag
  };
  // Digit names win over numbers ("0" gives 29, "5" gives 23), but "00" and "05" are not names and
  // read as decimals 0 and 5. A leading "+" and underscores between digits are allowed; gaps (52),
  // values past the table (200) and values past 16 bits (65572) are refused rather than wrapped.
  const Case cases[] = {
      // clang-format off
      {"return_key", 36}, {"36", 36},        {"+36", 36},      {"3_6", 36},
      {"section", 10},    {"10", 10},        {"0", 29},        {"5", 23},
      {"1", 18},          {"00", 0},         {"05", 5},        {"-00", 0},
      {"29", 29},         {"126", 126},      {"0_0", 0},
      {"return", {}},     {"Return", {}},    {"RETURN_KEY", {}}, {"A", {}},
      {"36.0", {}},       {"3.6e1", {}},     {"3E1", {}},      {"-36", {}},
      {"-0", {}},         {"52", {}},        {"200", {}},      {"65536", {}},
      {"65572", {}},      {"", {}},          {"_36", {}},      {"36_", {}},
      {"+", {}},          {"-", {}},         {"++36", {}},     {" 36", {}},
      {"0x24", {}},       {"99999999999999999999", {}},
      // clang-format on
  };
  // On failure the error must be InvalidEnumTag in every case, whether the text is malformed or
  // the number has no key.
  for (const auto& c : cases) {
    auto got = keys::key_from_text(c.text);
    if (c.code) {
      ASSERT_TRUE(got.has_value()) << c.text;
      EXPECT_EQ(static_cast<int>(*got), *c.code) << c.text;
    } else {
      ASSERT_FALSE(got.has_value()) << c.text;
      EXPECT_EQ(got.error(), Error::InvalidEnumTag) << c.text;
    }
  }
}

// Every decimal text from 0 past the 16-bit range: digit names win, else the code decides.
TEST(KeyCodes, EveryDecimalTextReadsAsItsCodeUnlessItIsADigitName) {
  // The loop goes past 65535 so that no value beyond 16 bits can wrap onto a real key.
  for (std::uint32_t n = 0; n <= 70000; ++n) {
    const std::string text = std::to_string(n);
    auto got = keys::key_from_text(text);
    // The test resolves single-digit texts ("0" to "9") as key names, so "1" gives 18; from 10 up
    // it expects the number's own code or nothing.
    std::optional<Code> want = n <= 9 ? keys::key_from_name(text) : keys::key_from_code(n);
    ASSERT_EQ(got.has_value(), want.has_value()) << text;
    if (want) {
      ASSERT_EQ(*got, *want) << text;
    }
  }
}

TEST(KeyCodes, DisplayTextsUseSymbolsForTenKeysAndNamesForTheRest) {
  // Ten keys have display symbols or short words; space's text equals its name, so it also counts
  // as shown by name below.
  const std::pair<Code, std::string_view> symbols[] = {
      // clang-format off
      {Code::return_key, "\u23CE"}, {Code::tab, "\u21E5"},    {Code::space, "space"},
      {Code::delete_, "\u232B"},    {Code::escape, "esc"},    {Code::forward_delete, "\u2326"},
      {Code::left, "\u2190"},       {Code::right, "\u2192"},  {Code::down, "\u2193"},
      {Code::up, "\u2191"},
      // clang-format on
  };
  std::size_t named = 0;
  for (const auto& v : keys::Code_desc.values) {
    const auto code = static_cast<Code>(v.value);
    std::string_view want = v.name;
    for (const auto& [c, text] : symbols)
      if (c == code) want = text;
    const std::string_view shown = keys::key_display_text(code);
    EXPECT_EQ(shown, want) << v.name;
    // The text is passed on as a C string, so the byte just past the view must be NUL.
    EXPECT_EQ(shown.data()[shown.size()], '\0');  // handed on as a C string
    named += shown == v.name;
  }
  // 101 keys minus the nine whose display text differs from their name; space is the tenth listed
  // key but shows its own name.
  EXPECT_EQ(named, 101u - 9u);  // space shows its own name
  EXPECT_EQ(keys::key_display_text(Code::a), "a");
  EXPECT_EQ(keys::key_display_text(Code::f1), "f1");
  EXPECT_EQ(keys::key_display_text(Code::keypad_0), "keypad_0");
}

}  // namespace
