// The text form of an enum value: option name first, then its integer value.
#include <gtest/gtest.h>

#include "action/enum_text.hpp"

namespace {

using keywren::action::enum_integer_from_text;

// Unsigned n bits allow 0 to 2^n - 1 and signed n bits allow -2^(n-1) to 2^(n-1) - 1, so 8 signed
// bits give -128..127. Underscores may stand between digits, even two in a row, but not first,
// last or after the sign. Spaces, hex, fractions and exponents fail, and a value too large for any
// width fails instead of wrapping.
TEST(EnumText, IntegerFormFollowsTheDecimalRules) {
  struct Case {
    std::string_view text;
    std::uint8_t bits;
    bool is_signed;
    std::optional<std::int64_t> want;
  };
  const Case cases[] = {
      // clang-format off
      {"0", 8, false, 0},          {"255", 8, false, 255},       {"256", 8, false, {}},
      {"+7", 8, false, 7},         {"-00", 8, false, 0},         {"-1", 8, false, {}},
      {"1_000", 16, false, 1000},  {"1__0", 16, false, 10},      {"_1", 16, false, {}},
      {"1_", 16, false, {}},       {"+_1", 16, false, {}},       {"65535", 16, false, 65535},
      {"65536", 16, false, {}},    {"-128", 8, true, -128},      {"-129", 8, true, {}},
      {"127", 8, true, 127},       {"128", 8, true, {}},         {"-2147483648", 32, true, -2147483648LL},
      {"4294967295", 32, false, 4294967295LL},                   {"4294967296", 32, false, {}},
      {"-0", 8, true, {}},         {"1.0", 8, false, {}},        {"1e0", 8, false, {}},
      {"1E0", 8, false, {}},       {"", 8, false, {}},           {"+", 8, false, {}},
      {"-", 8, true, {}},          {"+-1", 8, true, {}},         {"1a", 8, false, {}},
      {"0x1", 8, false, {}},       {" 1", 8, false, {}},         {"99999999999999999999999", 32, false, {}},
      // clang-format on
  };
  for (const auto& c : cases)
    EXPECT_EQ(enum_integer_from_text(c.text, c.bits, c.is_signed), c.want)
        << "'" << c.text << "' bits " << int(c.bits) << (c.is_signed ? " signed" : "");
}

TEST(EnumText, NameWinsOverValueAndValuesMustBeDeclared) {
  // Values that are not positions, and a name that reads like another option's value.
  const keywren::action::EnumValue values[] = {{"2", 7}, {"seven", 2}, {"ten", 10}};
  const keywren::action::EnumDesc desc{"test.Enum", values, 8, false};
  EXPECT_EQ(keywren::action::enum_from_text(desc, "2"), 7);
  EXPECT_EQ(keywren::action::enum_from_text(desc, "7"), 7);
  EXPECT_EQ(keywren::action::enum_from_text(desc, "seven"), 2);
  EXPECT_EQ(keywren::action::enum_from_text(desc, "10"), 10);
  EXPECT_EQ(keywren::action::enum_from_text(desc, "1_0"), 10);
  EXPECT_EQ(keywren::action::enum_from_text(desc, "3"), std::nullopt);
  EXPECT_EQ(keywren::action::enum_from_text(desc, "Ten"), std::nullopt);
  EXPECT_EQ(keywren::action::enum_from_text(desc, "10.0"), std::nullopt);
}

}  // namespace
