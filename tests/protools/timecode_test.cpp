// Timecode texts: reading the DAW's text, writing it back with rounded hundredths.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "protools/timecode.hpp"

namespace keywren::protools_test {
namespace {

using protools::timecode::rate_fps;
using protools::timecode::Timecode;

struct ParseCase {
  std::string text;
  Error error;
  Timecode tc = {};
};

// With no rate given, from_str uses 24. Fewer than four parts fill from the hours, so "7" is 7
// hours, and a fifth part is never read. Hours, minutes and seconds are signed integers with
// single underscores only between digits and no range check, so 75 minutes stands. Frames take any
// floating form, exponents and hex included. An empty part, a leading space or a stray character
// fails, and a number past int64 gives Overflow.
TEST(Timecode, FromStr) {
  const ParseCase cases[] = {
      {"01:00:00:00", Error::None, {1, 0, 0, 0.0, 24}},
      {"1:2", Error::None, {1, 2, 0, 0.0, 24}},
      {"7", Error::None, {7, 0, 0, 0.0, 24}},
      {"01:00:00:00:99", Error::None, {1, 0, 0, 0.0, 24}},
      {"01:00:00:00:zz", Error::None, {1, 0, 0, 0.0, 24}},  // a fifth part is not read
      {"01:00:00:12.5", Error::None, {1, 0, 0, 12.5, 24}},
      {"01:00:00:1e1", Error::None, {1, 0, 0, 10.0, 24}},
      {"01:00:00:0x1p3", Error::None, {1, 0, 0, 8.0, 24}},
      {"01:00:00:1_2", Error::None, {1, 0, 0, 12.0, 24}},
      {"+1:-2:3:4", Error::None, {1, -2, 3, 4.0, 24}},
      {"1_0:00:00:00", Error::None, {10, 0, 0, 0.0, 24}},
      {"00:75:99:40", Error::None, {0, 75, 99, 40.0, 24}},
      {"-9223372036854775808", Error::None, {INT64_MIN, 0, 0, 0.0, 24}},
      {"9223372036854775807", Error::None, {INT64_MAX, 0, 0, 0.0, 24}},
      {"", Error::InvalidCharacter},
      {":05", Error::InvalidCharacter},
      {"01:00:", Error::InvalidCharacter},
      {"01:00:00;00", Error::InvalidCharacter},  // drop-frame: "00;00" is the seconds
      {"01:00:00:00;", Error::InvalidCharacter},
      {"01:00:00:", Error::InvalidCharacter},
      {"_10:00", Error::InvalidCharacter},
      {"10_:00", Error::InvalidCharacter},
      {"1__0", Error::InvalidCharacter},
      {"+_1", Error::InvalidCharacter},
      {"+", Error::InvalidCharacter},
      {"-", Error::InvalidCharacter},
      {" 01:00:00:00", Error::InvalidCharacter},
      {"01.5:00", Error::InvalidCharacter},
      {"1e1:00", Error::InvalidCharacter},
      {"01:00:00:x", Error::InvalidCharacter},
      {"01:00:00:1.2.3", Error::InvalidCharacter},
      {"99999999999999999999", Error::Overflow},
      {"9223372036854775808", Error::Overflow},
      {"-9223372036854775809", Error::Overflow},
      {"99999999999999999999x", Error::Overflow},  // the first fault decides
      {"1:99999999999999999999:x", Error::Overflow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto got = Timecode::from_str(c.text);
    if (c.error == Error::None) {
      ASSERT_TRUE(got) << error_name(got.error());
      EXPECT_EQ(*got, c.tc);
    } else {
      ASSERT_FALSE(got);
      EXPECT_EQ(got.error(), c.error);
    }
  }
}

// A given rate is kept as is, 0 included, and frames accept inf and nan words. 1e400 overflows a
// double to infinity instead of failing.
TEST(Timecode, FromStrKeepsTheGivenRateAndReadsFloatWords) {
  EXPECT_EQ(Timecode::from_str("01:00:00:00", 30)->fps, 30);
  EXPECT_EQ(Timecode::from_str("01:00:00:00", 0)->fps, 0);
  EXPECT_TRUE(std::isinf(Timecode::from_str("0:0:0:INF")->frames));
  EXPECT_TRUE(std::isnan(Timecode::from_str("0:0:0:-nan")->frames));
  EXPECT_TRUE(std::isinf(Timecode::from_str("0:0:0:1e400")->frames));
}

struct PrintCase {
  Timecode tc;
  std::string text;
};

// to_str pads each part to two digits, widening for larger hours, and writes hundredths only when
// the rounded value has any. Halves round away from zero: 4.125 is 412.5 hundredths, which rounds
// to 413 and prints "04.13". 4.996 gives 500 hundredths, so the frames become 5 and no fraction is
// written.
TEST(Timecode, ToStr) {
  const PrintCase cases[] = {
      // clang-format off
      {{1, 2, 3, 4.0, 24}, "01:02:03:04"},
      {{10, 0, 0, 12.5, 24}, "10:00:00:12.50"},
      {{0, 0, 0, 4.125, 24}, "00:00:00:04.13"},  // halves away from zero
      {{0, 0, 0, 4.004, 24}, "00:00:00:04"},
      {{0, 0, 0, 4.996, 24}, "00:00:00:05"},     // 100 hundredths carry into the frames
      {{0, 0, 0, 4.9951, 24}, "00:00:00:05"},
      {{0, 0, 0, 29.999, 30}, "00:00:00:30"},    // no carry past the frames: no rate is applied
      {{0, 0, 0, 4.994, 24}, "00:00:00:04.99"},
      {{0, 0, 0, 0.01, 24}, "00:00:00:00.01"},
      {{100, 0, 0, 0.0, 24}, "100:00:00:00"},
      {{125, 75, 99, 40.0, 24}, "125:75:99:40"},
      {{0, 0, 0, -0.0, 24}, "00:00:00:00"},
      {{INT64_MAX, 0, 0, 0.0, 24}, "9223372036854775807:00:00:00"},
      {{0, 0, 0, 1e15 + 0.5, 24}, "00:00:00:1000000000000000.50"},
      // clang-format on
  };
  base::Arena arena(4096);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto text = Timecode::to_str(c.tc, arena);
    ASSERT_TRUE(text) << error_name(text.error());
    EXPECT_EQ(*text, c.text);
    // The text in the arena ends with a NUL.
    EXPECT_EQ(text->data()[text->size()], '\0');
  }
  // A round trip: frames of 4.5 read in print back as 04.50.
  auto back = Timecode::from_str("1:2:3:4.5");
  ASSERT_TRUE(back);
  EXPECT_EQ(*Timecode::to_str(*back, arena), "01:02:03:04.50");
}

// Refused: frames that are infinite, NaN, negative or too large, 9.3e18 being just over the int64
// maximum of about 9.22e18. Negative hours, minutes or seconds are refused too, even though
// from_str reads a "-2" for minutes.
TEST(Timecode, ToStrRefusesWhatNoTimecodeCanSay) {
  base::Arena arena(4096);
  const double inf = std::numeric_limits<double>::infinity();
  const Timecode bad[] = {
      // clang-format off
      {0, 0, 0, inf, 24},  {0, 0, 0, -inf, 24},       {0, 0, 0, std::nan(""), 24}, {0, 0, 0, -0.5, 24},
      {0, 0, 0, 1e300, 24}, {0, 0, 0, 9.3e18, 24},    {-1, 0, 0, 0.0, 24},         {0, -1, 0, 0.0, 24},
      {0, 0, -1, 0.0, 24},
      // clang-format on
  };
  for (const auto& tc : bad) {
    auto text = Timecode::to_str(tc, arena);
    ASSERT_FALSE(text) << tc.hours << " " << tc.minutes << " " << tc.seconds << " " << tc.frames;
    EXPECT_EQ(text.error(), Error::InvalidNumber);
  }
  // An arena built with 0 as its second argument gives OutOfMemory.
  base::Arena none(4096, 0);
  EXPECT_EQ(Timecode::to_str(Timecode{}, none).error(), Error::OutOfMemory);
}

// Each rate maps to whole frames per second. Fractional and drop-frame rates take the integer
// above, so 23.976 gives 24 and 59.94 Drop gives 60; Unknown gives 0.
TEST(Timecode, RateTable) {
  using ptsl::STCRate;
  const std::pair<STCRate, std::int64_t> rates[] = {
      // clang-format off
      {STCRate::Unknown, 0},       {STCRate::Fps23976, 24},     {STCRate::Fps24, 24},        {STCRate::Fps25, 25},
      {STCRate::Fps2997, 30},      {STCRate::Fps2997Drop, 30},  {STCRate::Fps30, 30},        {STCRate::Fps30Drop, 30},
      {STCRate::Fps47952, 48},     {STCRate::Fps48, 48},        {STCRate::Fps50, 50},        {STCRate::Fps5994, 60},
      {STCRate::Fps5994Drop, 60},  {STCRate::Fps60, 60},        {STCRate::Fps60Drop, 60},    {STCRate::Fps100, 100},
      {STCRate::Fps11988, 120},    {STCRate::Fps11988Drop, 120}, {STCRate::Fps120, 120},     {STCRate::Fps120Drop, 120},
      // clang-format on
  };
  // The table must cover every STCRate value, so a new value fails here until it is listed.
  ASSERT_EQ(std::size(rates), ptsl::STCRate_desc.values.size());
  for (auto [rate, fps] : rates) EXPECT_EQ(rate_fps(rate), fps) << ptsl::service_name(rate);
}

}  // namespace
}  // namespace keywren::protools_test
