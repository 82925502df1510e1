// The transfer's selection arithmetic: rounding, one frame either side, carrying and borrowing
// between fields, the clamp at zero, and inputs with nothing sensible to carry by.
#include "soundminer/selection.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace keywren::soundminer {
namespace {

// Serves as a field value that already sits at the int64 limit, so one more carried unit
// overflows.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// Case 1 traced: in 5.6 rounds to 6, and one frame earlier gives 5. Out 12.2 rounds to 12, and one
// frame later gives 13. In the last case, out 22.6 rounds to 23, plus one makes 24, which equals
// the rate and carries into a second, giving 2:00:01:00.
TEST(SoundminerSelection, WidenedByOneFrame) {
  struct Case {
    const char* what;
    Selection read;
    Selection written;
  };
  const Case cases[] = {
      {"rounded, then one frame out",
       {{1, 0, 10, 5.6, 25}, {1, 0, 20, 12.2, 25}},
       {{1, 0, 10, 5, 25}, {1, 0, 20, 13, 25}}},
      {"halves away from zero", {{1, 0, 10, 5.5, 25}, {1, 0, 20, 12.5, 25}}, {{1, 0, 10, 5, 25}, {1, 0, 20, 14, 25}}},
      {"start at zero stays zero", {{0, 0, 0, 0, 25}, {0, 0, 1, 0, 25}}, {{0, 0, 0, 0, 25}, {0, 0, 1, 1, 25}}},
      {"borrow through every field", {{1, 0, 0, 0, 25}, {0, 59, 59, 24, 25}}, {{0, 59, 59, 24, 25}, {1, 0, 0, 0, 25}}},
      {"frames rounding up to the rate",
       {{2, 0, 0, 23.7, 24}, {2, 0, 0, 22.6, 24}},
       {{2, 0, 0, 23, 24}, {2, 0, 1, 0, 24}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto w = widen_by_one_frame(c.read);
    ASSERT_TRUE(w) << error_name(w.error());
    EXPECT_EQ(*w, c.written);
  }
}

// Frames carry by the rate, seconds and minutes by 60, and negatives borrow. For example, minutes
// −61 at 5 h gives 239 minutes, which is 3 h 59 m. A total below zero clamps to all zeros, and
// hours have no upper bound.
TEST(SoundminerSelection, Normalise) {
  struct Case {
    const char* what;
    Timecode in;
    Timecode out;
  };
  const Case cases[] = {
      {"in range", {1, 2, 3, 4.5, 30}, {1, 2, 3, 4.5, 30}},
      {"frames carry", {0, 0, 0, 250, 25}, {0, 0, 10, 0, 25}},
      {"fraction kept", {0, 0, 0, 26.5, 25}, {0, 0, 1, 1.5, 25}},
      {"minutes carry", {0, 125, 0, 0, 25}, {2, 5, 0, 0, 25}},
      {"minutes borrow", {5, -61, 0, 0, 25}, {3, 59, 0, 0, 25}},
      {"seconds borrow below zero hours", {0, 0, -1, 0, 25}, {0, 0, 0, 0, 25}},
      {"frames borrow below zero hours", {0, 0, 0, -30, 25}, {0, 0, 0, 0, 25}},
      {"hours have no upper bound", {100000, 59, 59, 24, 25}, {100000, 59, 59, 24, 25}},
      {"far out of range takes no loop", {0, 0, 0, 25.0 * 3600 * 1e9, 25}, {1000000000, 0, 0, 0, 25}},
      {"far below zero", {0, 0, -9'000'000'000'000'000'000, 0, 25}, {0, 0, 0, 0, 25}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto n = normalise(c.in);
    ASSERT_TRUE(n) << error_name(n.error());
    EXPECT_EQ(*n, c.out);
  }
}

// A rate of zero or below, or frames that are NaN or infinite, give InvalidNumber. Results that
// cannot fit the int64 fields give Overflow.
TEST(SoundminerSelection, NothingToCarryBy) {
  struct Case {
    const char* what;
    Timecode in;
    Error error;
  };
  const Case cases[] = {
      {"rate unknown (0)", {1, 0, 0, 30, 0}, Error::InvalidNumber},
      {"rate 0, frames in range", {1, 0, 0, 0, 0}, Error::InvalidNumber},
      {"negative rate", {1, 0, 0, -1, -25}, Error::InvalidNumber},
      {"frames not a number", {1, 0, 0, std::nan(""), 25}, Error::InvalidNumber},
      {"frames infinite", {1, 0, 0, std::numeric_limits<double>::infinity(), 25}, Error::InvalidNumber},
      {"frames beyond any time", {0, 0, 0, 1e300, 25}, Error::Overflow},
      {"hours overflow", {kMax, 60, 0, 0, 25}, Error::Overflow},
      {"seconds overflow", {0, 0, kMax, 25, 25}, Error::Overflow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto n = normalise(c.in);
    ASSERT_FALSE(n);
    EXPECT_EQ(n.error(), c.error);
  }
  // The widening reports the same.
  EXPECT_EQ(widen_by_one_frame({{1, 0, 0, 0, 0}, {1, 0, 1, 0, 0}}).error(), Error::InvalidNumber);
}

}  // namespace
}  // namespace keywren::soundminer
