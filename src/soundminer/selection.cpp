#include "soundminer/selection.hpp"

#include <cmath>

namespace keywren::soundminer {
namespace {

// Moves whole units of `size` from `low` into `high`, leaving 0 <= low < size. Done by
// division, so a field far out of range costs no more than one in range.
bool carry(std::int64_t& low, std::int64_t& high, std::int64_t size) noexcept {
  std::int64_t q = low / size;
  std::int64_t r = low % size;
  if (r < 0) {
    r += size;
    q -= 1;
  }
  low = r;
  return !__builtin_add_overflow(high, q, &high);
}

// 2^62 frames are far past any time the DAW can hold; below it the whole seconds fit 64 bits.
constexpr double kFramesLimit = 4611686018427387904.0;

}  // namespace

Result<Timecode> normalise(Timecode tc) noexcept {
  if (tc.fps <= 0 || !std::isfinite(tc.frames)) return fail(Error::InvalidNumber);
  const double rate = static_cast<double>(tc.fps);
  if (std::fabs(tc.frames) >= kFramesLimit) return fail(Error::Overflow);
  auto whole_seconds = static_cast<std::int64_t>(std::floor(tc.frames / rate));
  tc.frames -= static_cast<double>(whole_seconds) * rate;
  // A fraction can land on the edge after the subtraction's rounding.
  if (tc.frames >= rate) {
    tc.frames -= rate;
    whole_seconds += 1;
  } else if (tc.frames < 0.0) {
    tc.frames += rate;
    whole_seconds -= 1;
  }
  if (__builtin_add_overflow(tc.seconds, whole_seconds, &tc.seconds)) return fail(Error::Overflow);
  if (!carry(tc.seconds, tc.minutes, 60) || !carry(tc.minutes, tc.hours, 60)) return fail(Error::Overflow);
  if (tc.hours < 0) return Timecode{0, 0, 0, 0.0, tc.fps};
  return tc;
}

Result<Selection> widen_by_one_frame(Selection selection) noexcept {
  selection.start.frames = std::round(selection.start.frames) - 1.0;
  selection.end.frames = std::round(selection.end.frames) + 1.0;
  auto start = normalise(selection.start);
  if (!start) return fail(start.error());
  auto end = normalise(selection.end);
  if (!end) return fail(end.error());
  return Selection{*start, *end};
}

}  // namespace keywren::soundminer
