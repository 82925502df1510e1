// The integer and float rules, as tables of text and expected value or error name.
#include "action/json/numbers.hpp"

#include <gtest/gtest.h>

#include <langinfo.h>
#include <locale.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace keywren::json {
namespace {

// One row of the integer table: the text, the inclusive bounds handed to parse_int, and the
// expected value or error. In error rows `value` is never read, because the loop builds its
// expectation from the error name alone.
struct IntCase {
  std::string text;
  std::int64_t min, max;
  std::int64_t value;  // when error is None
  Error error;
};

// Turns a result into one comparable string: the decimal value on success, the error's name on
// failure. A result of 64 gives "64", and an overflow gives error_name(Error::Overflow). A
// mismatch then prints both sides readably in place of an opaque error enum.
std::string describe(const Result<std::int64_t>& r) {
  return r ? std::to_string(*r) : std::string(error_name(r.error()));
}

// Every row goes through parse_int with its own bounds. Across the rows, malformed text gives
// InvalidCharacter and a value with a fractional part gives InvalidNumber. A whole value outside
// [min, max] gives Overflow. So "256.0" is Overflow and "64.5" is InvalidNumber, even though both
// are outside 0..255 or not integers.
TEST(JsonNumbers, IntegerRule) {
  // The 32-bit signed bounds, held as 64-bit values so that rows with other ranges share one field
  // type.
  constexpr std::int64_t kI32Min = -2147483648LL, kI32Max = 2147483647LL;
  // The bounds decide negative cases. "-05" with 0..255 is -5 and so Overflow, while "-00" and
  // "-0.0" are zero and pass. "2.5e3" is whole (2500) and passes within the 32-bit range. "2500.5"
  // is not whole and fails.
  const IntCase cases[] = {
      // plain decimal integers, as numbers or strings
      {"64", 0, 255, 64, Error::None},
      {"255", 0, 255, 255, Error::None},
      {"256", 0, 255, 0, Error::Overflow},
      {"-1", 0, 255, 0, Error::Overflow},
      {"+36", 0, 255, 36, Error::None},
      {"6_4", 0, 255, 64, Error::None},
      {"+6_0", 0, 255, 60, Error::None},
      {"1__2", 0, 255, 12, Error::None},
      {"_64", 0, 255, 0, Error::InvalidCharacter},
      {"64_", 0, 255, 0, Error::InvalidCharacter},
      {"+_6", 0, 255, 0, Error::InvalidCharacter},
      {"", 0, 255, 0, Error::InvalidCharacter},
      {"+", 0, 255, 0, Error::InvalidCharacter},
      {"-", 0, 255, 0, Error::InvalidCharacter},
      {"++1", 0, 255, 0, Error::InvalidCharacter},
      {" 1", 0, 255, 0, Error::InvalidCharacter},
      {"0x10", 0, 255, 0, Error::InvalidCharacter},
      {"inf", 0, 255, 0, Error::InvalidCharacter},
      {"-00", 0, 255, 0, Error::None},  // a minus before zero digits only is zero
      {"-05", 0, 255, 0, Error::Overflow},
      {"0007", 0, 255, 7, Error::None},
      {"99999999999999999999999", 0, 255, 0, Error::Overflow},
      {"99999999999999999999999x", 0, 255, 0, Error::InvalidCharacter},
      // float texts: whole values only, read at quadruple precision
      // clang-format off
      {"-0", 0, 255, 0, Error::None},
      {"64.0", 0, 255, 64, Error::None},
      {"6.4e1", 0, 255, 64, Error::None},
      {"6e1", 0, 255, 60, Error::None},
      {"640e-1", 0, 255, 64, Error::None},
      {"64.5", 0, 255, 0, Error::InvalidNumber},
      {"2.5", kI32Min, kI32Max, 0, Error::InvalidNumber},
      {"1e3", kI32Min, kI32Max, 1000, Error::None},
      {"2.5e3", kI32Min, kI32Max, 2500, Error::None},
      {"2500.5", kI32Min, kI32Max, 0, Error::InvalidNumber},
      {"1e-400", 0, 255, 0, Error::InvalidNumber},       // no rounding to zero
      {"1.00000000000000000001", 0, 255, 0, Error::InvalidNumber},  // no rounding to one
      {"64.00000000000000000000000001", 0, 255, 0, Error::InvalidNumber},  // within 128-bit precision
      {"7.000000000000000000000000000000000000001", 0, 255, 7, Error::None},  // beyond it: rounds to 7
      {"-1e-5000", 0, 255, 0, Error::None},                                 // below it: rounds to zero
      {"4294967295.99999999999999999999999999999", 0, 4294967295LL, 0, Error::Overflow},  // rounds to 2^32
      {"4294967294.9999999999", 0, 4294967295LL, 0, Error::InvalidNumber},
      {"0e99999999999999999999", 0, 255, 0, Error::None},
      {"0.000e-5000", 0, 255, 0, Error::None},
      {"1e400", 0, 255, 0, Error::Overflow},
      {"1.5e400", 0, 255, 0, Error::Overflow},  // whole, so out of range rather than fractional
      {"256.0", 0, 255, 0, Error::Overflow},
      {"-1.0", 0, 255, 0, Error::Overflow},
      {"-0.0", 0, 255, 0, Error::None},
      {"-2147483648.0", kI32Min, kI32Max, kI32Min, Error::None},
      {"2147483648e0", kI32Min, kI32Max, 0, Error::Overflow},
      {"1.e", 0, 255, 0, Error::InvalidCharacter},
      {"e5", 0, 255, 0, Error::InvalidCharacter},
      {"1.2.3", 0, 255, 0, Error::InvalidCharacter},
      {"0x1.8p1", 0, 255, 3, Error::None},  // hexadecimal float text inside a string
      {"0x1ep0", 0, 255, 30, Error::None},
      {"0x1.1p1", 0, 255, 0, Error::InvalidNumber},
      {"0x1.0p-1", 0, 255, 0, Error::InvalidNumber},
      {"0x1.0p8", 0, 255, 0, Error::Overflow},
      {"0x1p8", 0, 255, 0, Error::InvalidCharacter},  // no '.', 'e' or 'E': a decimal integer text
      {"6_4.0", 0, 255, 64, Error::None},
      {"6__4.0", 0, 255, 0, Error::InvalidCharacter},
      // clang-format on
      // signed range
      // clang-format off
      {"-2147483648", kI32Min, kI32Max, kI32Min, Error::None},
      {"-2147483649", kI32Min, kI32Max, 0, Error::Overflow},
      {"2147483647", kI32Min, kI32Max, kI32Max, Error::None},
      {"2147483648", kI32Min, kI32Max, 0, Error::Overflow},
      {"-5", kI32Min, kI32Max, -5, Error::None},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min(),
       std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min(), Error::None},
      {"9223372036854775808", std::numeric_limits<std::int64_t>::min(),
       std::numeric_limits<std::int64_t>::max(), 0, Error::Overflow},
      // clang-format on
  };
  // Each row is checked independently. An EXPECT failure does not stop the loop, so one run
  // reports every failing row.
  for (const IntCase& c : cases) {
    auto r = parse_int(c.text, c.min, c.max);
    // Success rows compare against the decimal text of `value`, and error rows against the error's
    // name. This matches the two forms `describe` can produce.
    const std::string want = c.error == Error::None ? std::to_string(c.value) : std::string(error_name(c.error));
    // The streamed text names the failing row, since the table itself carries no labels.
    EXPECT_EQ(describe(r), want) << "text: \"" << c.text << "\"";
  }
}

// parse_uint takes only an upper bound, so its lower bound is zero. 18446744073709551615 is
// UINT64_MAX and is accepted, and one more is Overflow.
TEST(JsonNumbers, UnsignedSixtyFourBits) {
  EXPECT_EQ(parse_uint("18446744073709551615", UINT64_MAX).value(), UINT64_MAX);
  EXPECT_EQ(parse_uint("18446744073709551616", UINT64_MAX).error(), Error::Overflow);
  // 1.8446744073709551615e19 is 2^64 - 1. The table notes that float texts are read at quadruple
  // precision, and this row expects that reading to land exactly on UINT64_MAX.
  EXPECT_EQ(parse_uint("1.8446744073709551615e19", UINT64_MAX).value(), UINT64_MAX);
  EXPECT_EQ(parse_uint("4294967295", 4294967295u).value(), 4294967295u);
  // A negative value is below the implied zero minimum and reports Overflow, as in the signed
  // rule.
  EXPECT_EQ(parse_uint("-1", 4294967295u).error(), Error::Overflow);
  // A minus sign over zero digits, here with a digit separator, still reads as zero.
  EXPECT_EQ(parse_uint("-0_0", 4294967295u).value(), 0u);
}

// Bounds from a bit width and signedness. 4 unsigned bits give 2^4 - 1 = 15, and 32 signed bits
// give -2^31 = -2147483648.
TEST(JsonNumbers, Widths) {
  EXPECT_EQ(int_min_of(8, false), 0);
  EXPECT_EQ(int_max_of(8, false), 255);
  EXPECT_EQ(int_max_of(4, false), 15);
  EXPECT_EQ(int_min_of(32, true), -2147483648LL);
  EXPECT_EQ(int_max_of(32, false), 4294967295LL);
  EXPECT_EQ(int_max_of(64, true), std::numeric_limits<std::int64_t>::max());
}

// A float text is read whole or not at all: the reading must reach the end of the text.
TEST(JsonNumbers, QuadTextsAreReadToTheirEnd) {
  // Exact equality is meaningful because 2500.5, 1000.25 and 3 are all exactly representable in
  // binary floating point.
  EXPECT_TRUE(parse_f128("2500.5").value() == static_cast<__float128>(2500.5));
  EXPECT_TRUE(parse_f128("1_000.25").value() == static_cast<__float128>(1000.25));
  EXPECT_TRUE(parse_f128("0x1.8p1").value() == static_cast<__float128>(3));
  // Each text either has a readable numeric prefix followed by more characters ("1.5x", "2,5", and
  // "1.5e3 " with its trailing space) or no number at all. Every one must fail with
  // InvalidCharacter rather than return the prefix.
  for (const char* cut : {"1.5x", "2,5", "", "e3", "1.5e3 "})
    EXPECT_EQ(parse_f128(cut).error(), Error::InvalidCharacter) << cut;
}

// The process locale's decimal point changes nothing (the thread's locale is what the C
// library's readers consult).
TEST(JsonNumbers, FloatTextsIgnoreADecimalComma) {
  // Searches the listed names for a locale whose radix character is ",". It keeps the first match
  // and frees every locale that loads but does not match.
  locale_t comma = static_cast<locale_t>(nullptr);
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"}) {
    comma = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr));
    if (comma && std::strcmp(nl_langinfo_l(RADIXCHAR, comma), ",") == 0) break;
    if (comma) freelocale(comma);
    comma = static_cast<locale_t>(nullptr);
  }
  // Without such a locale the test cannot exercise anything, so it is skipped rather than passed.
  if (!comma) GTEST_SKIP() << "no locale with a decimal comma here (scripts/setup generates de_DE.UTF-8)";
  // uselocale changes only this thread's locale and returns the one it replaces.
  const locale_t previous = uselocale(comma);
  constexpr std::int64_t kI32Min = -2147483648LL, kI32Max = 2147483647LL;
  // Every parse runs while the comma locale is active. If '.' stopped counting as the decimal
  // point, "2.5e3" would no longer read as 2500 and "6.4e1" as 64.
  const auto whole = parse_int("2500.5", kI32Min, kI32Max);
  const auto exp = parse_int("2.5e3", kI32Min, kI32Max);
  const auto small = parse_uint("6.4e1", 255);
  const auto quad = parse_f128("2500.5");
  const auto f = parse_f32("0.5");
  // The previous locale is restored and the comma one freed before any ASSERT. An ASSERT failure
  // returns from the test, and doing this first means an early return cannot leave the thread in
  // the comma locale.
  uselocale(previous);
  freelocale(comma);
  EXPECT_EQ(describe(whole), "InvalidNumber");
  EXPECT_EQ(describe(exp), "2500");
  ASSERT_TRUE(small);
  EXPECT_EQ(*small, 64u);
  ASSERT_TRUE(quad);
  EXPECT_TRUE(*quad == static_cast<__float128>(2500.5));
  EXPECT_EQ(f.value(), 0.5f);
}

// One row of the float table. `value` is read only when `error` is None.
struct FloatCase {
  std::string text;
  float value;  // when error is None
  Error error;
};

// parse_f32 accepts more than JSON numbers: a leading or trailing '.', hexadecimal with or without
// an exponent, infinity names in any case, and digit separators. Values out of float range round
// to infinity or zero instead of failing, unlike the integer rule. Ties round to even, so 16777217
// (2^24 + 1) becomes 16777216.
TEST(JsonNumbers, FloatRule) {
  const float inf = std::numeric_limits<float>::infinity();
  const FloatCase cases[] = {
      // clang-format off
      {"0.5", 0.5f, Error::None},
      {"+0.5", 0.5f, Error::None},
      {"-2", -2.0f, Error::None},
      {".5", 0.5f, Error::None},
      {"5.", 5.0f, Error::None},
      {"1e3", 1000.0f, Error::None},
      {"1E-2", 0.01f, Error::None},
      {"1_000.2_5", 1000.25f, Error::None},
      {"0x10", 16.0f, Error::None},
      {"0X1.8p1", 3.0f, Error::None},
      {"0x.8", 0.5f, Error::None},
      {"-0x1p-2", -0.25f, Error::None},
      {"inf", inf, Error::None},
      {"-Infinity", -inf, Error::None},
      {"INF", inf, Error::None},
      {"1e39", inf, Error::None},    // beyond float: rounds to infinity
      {"-1e999999999999", -inf, Error::None},
      {"1e-50", 0.0f, Error::None},  // below the smallest float: rounds to zero
      {"0.1", 0.1f, Error::None},
      {"16777217", 16777216.0f, Error::None},  // rounded once, to the nearest float
      {"", 0, Error::InvalidCharacter},
      {".", 0, Error::InvalidCharacter},
      {"abc", 0, Error::InvalidCharacter},
      {"1e", 0, Error::InvalidCharacter},
      {"1e+", 0, Error::InvalidCharacter},
      {"0x", 0, Error::InvalidCharacter},
      {"0x1e", 30.0f, Error::None},
      {"0x1q", 0, Error::InvalidCharacter},
      {"_1", 0, Error::InvalidCharacter},
      {"1_", 0, Error::InvalidCharacter},
      {"1_.5", 0, Error::InvalidCharacter},
      {"infinit", 0, Error::InvalidCharacter},
      {"1.5 ", 0, Error::InvalidCharacter},
      {"--1", 0, Error::InvalidCharacter},
      // clang-format on
  };
  for (const FloatCase& c : cases) {
    auto r = parse_f32(c.text);
    // For error rows, the name is compared only after the parse really failed, so error() is never
    // called on a result that holds a value.
    if (c.error != Error::None) {
      EXPECT_FALSE(r.has_value()) << c.text;
      if (!r) {
        EXPECT_EQ(error_name(r.error()), error_name(c.error)) << c.text;
      }
      continue;
    }
    // The streamed message is evaluated only on failure, so error() is called only when there is
    // no value. ASSERT ends the test at the first unexpected failure.
    ASSERT_TRUE(r.has_value()) << c.text << ": " << error_name(r.error());
    // Exact comparison works because the expected literals are rounded to float by the compiler,
    // and each parse is expected to round to the same nearest float.
    EXPECT_EQ(*r, c.value) << c.text;
  }
  // NaN is checked outside the table because NaN compares unequal to itself, so EXPECT_EQ could
  // never pass.
  auto nan = parse_f32("NaN");
  ASSERT_TRUE(nan.has_value());
  EXPECT_TRUE(std::isnan(*nan));
  // -0 equals 0 under ==, so only the sign bit shows that the minus was kept.
  EXPECT_TRUE(std::signbit(parse_f32("-0").value()));
  // 1e-45 lies nearest to the smallest subnormal float, 2^-149 (about 1.4e-45), rather than
  // rounding to zero.
  EXPECT_EQ(parse_f32("1e-45").value(), std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(parse_f64("0.1").value(), 0.1);
}

}  // namespace
}  // namespace keywren::json
