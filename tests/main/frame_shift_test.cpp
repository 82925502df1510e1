// Moving and snapping selection edges, and the time texts they end up as: pure arithmetic.
#include "main/frame_shift.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "base/arena.hpp"
#include "protools/timecode.hpp"
#include "ptsl/enums.hpp"

namespace keywren::test {
namespace {

namespace frames = ::keywren::main::frames;
using protools::timecode::rate_fps;
using protools::timecode::Selection;
using protools::timecode::Timecode;
using ptsl::STCRate;

// Drives frames::shift, frames::check_shift and frames::snap on Timecode values and checks each
// result twice: field by field, and as the text Timecode::to_str renders. text() formats through a
// fresh arena built with 4096 and turns a failed format into "error." plus the error name, so a
// formatting failure shows up as a text mismatch instead of stopping the test. The shift cases
// cover carrying in both directions, clamping at zero, numbers too large or not finite to carry,
// and the fixed bound check_shift enforces. Snap rounds both selection edges, and a later
// whole-frame shift keeps them whole.
std::string text(const Timecode& tc) {
  base::Arena arena{4096};
  auto t = Timecode::to_str(tc, arena);
  return t ? std::string(*t) : "error." + std::string(error_name(t.error()));
}

// One row of the carry table: the starting timecode, a shift in frames that may be negative or
// fractional, and the timecode and text expected after it.
struct ShiftCase {
  const char* what;
  Timecode from;
  double by;
  Timecode to;
  const char* to_text;
};

TEST(FrameShift, CarriesAndClamps) {
  // Worked example for "fields beyond their range": 50.0 + 0.5 = 50.5 frames at 24 fps is 2
  // seconds and 2.5 frames, so 75 + 2 = 77 seconds carries to 1 minute 17, and 61 + 1 = 62 minutes
  // carries to 1 hour 2, giving 01:02:17:02.50. The texts show a fraction with two decimals and
  // whole frames with none. A shift of 0 succeeds at rate 0, while the refusal test shows a shift
  // of 1 at rate 0 fails.
  const ShiftCase cases[] = {
      {"-1 frame at zero stays at zero", {0, 0, 0, 0.0, 24}, -1, {0, 0, 0, 0.0, 24}, "00:00:00:00"},
      {"+1 frame ends the hour at 30 fps", {0, 59, 59, 29.0, 30}, 1, {1, 0, 0, 0.0, 30}, "01:00:00:00"},
      {"-1 frame goes back over the hour", {1, 0, 0, 0.0, 25}, -1, {0, 59, 59, 24.0, 25}, "00:59:59:24"},
      {"2.5 frames keep the fraction", {0, 0, 1, 10.0, 24}, 2.5, {0, 0, 1, 12.5, 24}, "00:00:01:12.50"},
      {"-2.5 frames borrow a second", {0, 0, 1, 1.0, 24}, -2.5, {0, 0, 0, 22.5, 24}, "00:00:00:22.50"},
      {"a fraction that completes the second", {0, 59, 59, 24.5, 25}, 0.5, {1, 0, 0, 0.0, 25}, "01:00:00:00"},
      {"a shift far before zero", {0, 0, 2, 3.0, 25}, -100, {0, 0, 0, 0.0, 25}, "00:00:00:00"},
      {"24 hours at 24 fps in one step",
       {0, 0, 0, 0.0, 24},
       frames::kMaxShiftFrames,
       {24, 0, 0, 0.0, 24},
       "24:00:00:00"},
      {"the hours have no upper limit", {1000, 59, 59, 23.0, 24}, 1, {1001, 0, 0, 0.0, 24}, "1001:00:00:00"},
      {"fields beyond their range are carried", {0, 61, 75, 50.0, 24}, 0.5, {1, 2, 17, 2.5, 24}, "01:02:17:02.50"},
      {"a shift of 0 leaves an unknown rate alone", {0, 0, 1, 5.0, 0}, 0, {0, 0, 1, 5.0, 0}, "00:00:01:05"},
  };
  // SCOPED_TRACE tags any failure inside the loop with the case's description.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Timecode tc = c.from;
    // ASSERT_EQ ends the test on a refused shift, so the comparisons never run on a timecode the
    // shift did not produce.
    ASSERT_EQ(frames::shift(tc, c.by), Error::None);
    EXPECT_EQ(tc, c.to);
    EXPECT_EQ(text(tc), c.to_text);
  }
}

// Drop-frame and pull-down sessions count at their family's nominal rate.
TEST(FrameShift, DropFrameRatesCountAtTheNominalRate) {
  // The session rate, a start one frame before a carry, and the text expected after a shift of +1.
  struct Case {
    STCRate rate;
    Timecode from;
    const char* to_text;
  };
  // Each start sits on the last frame of its second at the nominal count: 29 at 29.97 drop, 59 at
  // 59.94 drop, 119 at 119.88 drop. One more frame must roll into the next second, and for
  // 00:09:59 on into the next minute.
  const Case cases[] = {
      {STCRate::Fps2997Drop, {0, 9, 59, 29.0, 0}, "00:10:00:00"},
      {STCRate::Fps30Drop, {0, 0, 59, 29.0, 0}, "00:01:00:00"},
      {STCRate::Fps5994Drop, {0, 0, 0, 59.0, 0}, "00:00:01:00"},
      {STCRate::Fps23976, {0, 0, 0, 23.0, 0}, "00:00:01:00"},
      {STCRate::Fps11988Drop, {0, 0, 0, 119.0, 0}, "00:00:01:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.rate));
    Timecode tc = c.from;
    // The start's fps field is 0, so the rate comes only from rate_fps for the case's STCRate.
    tc.fps = rate_fps(c.rate);
    ASSERT_EQ(frames::shift(tc, 1), Error::None);
    EXPECT_EQ(text(tc), c.to_text);
  }
}

// Every case must return Error::InvalidNumber and leave the timecode exactly as it was.
TEST(FrameShift, NumbersThatCannotBeCarriedAreRefusedAndChangeNothing) {
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // Seconds or hours already at the int64 maximum cannot absorb the carry from one more frame, so
  // the shift must refuse them.
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  struct Case {
    const char* what;
    Timecode from;
    double by;
  };
  const Case cases[] = {
      {"unknown rate", {0, 0, 1, 5.0, 0}, 1},
      {"NaN shift", {0, 0, 1, 5.0, 24}, kNan},
      {"infinite shift", {0, 0, 1, 5.0, 24}, -kInf},
      {"NaN frames from the DAW", {0, 0, 1, kNan, 24}, 1},
      {"frames too many to count", {0, 0, 0, 1e300, 24}, 1},
      {"seconds at the end of their range", {0, 0, kMax, 23.0, 24}, 1},
      {"hours at the end of their range", {kMax, 59, 59, 23.0, 24}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Timecode tc = c.from;
    EXPECT_EQ(frames::shift(tc, c.by), Error::InvalidNumber);
    // NaN never compares equal to itself, so EXPECT_EQ would fail even on an untouched NaN frame
    // field; the NaN case checks isnan instead.
    if (std::isnan(c.from.frames)) {
      EXPECT_TRUE(std::isnan(tc.frames));
    } else {
      EXPECT_EQ(tc, c.from);
    }
  }
}

TEST(FrameShift, CheckBeforeAnythingIsSent) {
  struct Case {
    double frames;
    Error expected;
  };
  // The bound is inclusive: ±kMaxShiftFrames passes, but half a frame above it or one frame below
  // its negative fails, and so do NaN and both infinities.
  const Case cases[] = {
      {0, Error::None},
      {-1.5, Error::None},
      {frames::kMaxShiftFrames, Error::None},
      {-frames::kMaxShiftFrames, Error::None},
      {frames::kMaxShiftFrames + 0.5, Error::InvalidNumber},
      {-frames::kMaxShiftFrames - 1, Error::InvalidNumber},
      {1e30, Error::InvalidNumber},
      {-1e30, Error::InvalidNumber},
      {std::numeric_limits<double>::quiet_NaN(), Error::InvalidNumber},
      {std::numeric_limits<double>::infinity(), Error::InvalidNumber},
      {-std::numeric_limits<double>::infinity(), Error::InvalidNumber},
  };
  for (const auto& c : cases) EXPECT_EQ(frames::check_shift(c.frames), c.expected) << c.frames;
  // 2073600 frames is 24 hours at 24 fps (86400 s × 24), which the carry table shifts in one step
  // to 24:00:00:00.
  EXPECT_EQ(frames::kMaxShiftFrames, 2073600.0);
}

TEST(Snap, WholeFramesHalvesAwayFromZero) {
  struct Case {
    double frames;
    double snapped;
  };
  // Halves round away from zero: 2.5 → 3, 23.5 → 24, -0.5 → -1, while 2.4999 → 2.
  const Case cases[] = {{2.5, 3}, {2.4999, 2}, {0.5, 1}, {12.0, 12}, {23.5, 24}, {-0.5, -1}};
  for (const auto& c : cases) {
    // Both edges carry the same frames with different hours, minutes and seconds, which must come
    // through unchanged; only the frames field is rounded.
    Selection s{{1, 2, 3, c.frames, 24}, {4, 5, 6, c.frames, 24}};
    frames::snap(s);
    EXPECT_EQ(s.start, (Timecode{1, 2, 3, c.snapped, 24})) << c.frames;
    EXPECT_EQ(s.end, (Timecode{4, 5, 6, c.snapped, 24})) << c.frames;
  }
}

TEST(Snap, ThenAWholeShiftKeepsWholeFrames) {
  // Snap takes 10.5 to 11 and 3.4 to 3. Then -1 gives 10 and +1 gives 4, and the texts carry no
  // fraction.
  Selection s{{0, 0, 1, 10.5, 24}, {0, 0, 2, 3.4, 24}};
  frames::snap(s);
  ASSERT_EQ(frames::shift(s.start, -1), Error::None);
  ASSERT_EQ(frames::shift(s.end, 1), Error::None);
  EXPECT_EQ(text(s.start), "00:00:01:10");
  EXPECT_EQ(text(s.end), "00:00:02:04");
}

}  // namespace
}  // namespace keywren::test
