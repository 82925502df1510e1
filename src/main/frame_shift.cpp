#include "main/frame_shift.hpp"

#include <cmath>
#include <cstdint>

namespace keywren::main::frames {
namespace {

// Beyond 2^53 a double no longer counts whole seconds one by one.
constexpr double kMaxCarry = 9007199254740992.0;

// Brings `low` into 0 .. base-1, carrying whole bases into `high`; false on overflow.
bool carry_into(std::int64_t& low, std::int64_t& high, std::int64_t base) noexcept {
  std::int64_t q = low / base;
  std::int64_t m = low % base;
  if (m < 0) {
    m += base;
    --q;
  }
  low = m;
  return !__builtin_add_overflow(high, q, &high);
}

}  // namespace

Error check_shift(double frames) noexcept {
  if (!std::isfinite(frames) || std::fabs(frames) > kMaxShiftFrames) return Error::InvalidNumber;
  return Error::None;
}

Error shift(Timecode& tc, double d) noexcept {
  if (d == 0) return Error::None;
  if (tc.fps <= 0 || !std::isfinite(d) || !std::isfinite(tc.frames)) return Error::InvalidNumber;
  const double rate = static_cast<double>(tc.fps);
  double frames = tc.frames + d;
  double carry = std::floor(frames / rate);
  frames -= carry * rate;
  // Rounding may leave the frames a hair outside 0 .. rate.
  if (frames >= rate) {
    frames -= rate;
    carry += 1;
  } else if (frames < 0) {
    frames += rate;
    carry -= 1;
  }
  if (!(std::fabs(carry) <= kMaxCarry)) return Error::InvalidNumber;

  std::int64_t seconds = 0;
  if (__builtin_add_overflow(tc.seconds, static_cast<std::int64_t>(carry), &seconds)) return Error::InvalidNumber;
  std::int64_t minutes = tc.minutes;
  std::int64_t hours = tc.hours;
  if (!carry_into(seconds, minutes, 60) || !carry_into(minutes, hours, 60)) return Error::InvalidNumber;

  if (hours < 0) {  // an edge never goes before the session's zero
    tc = Timecode{0, 0, 0, 0.0, tc.fps};
    return Error::None;
  }
  tc.hours = hours;
  tc.minutes = minutes;
  tc.seconds = seconds;
  tc.frames = frames;
  return Error::None;
}

void snap(Selection& selection) noexcept {
  selection.start.frames = std::round(selection.start.frames);
  selection.end.frames = std::round(selection.end.frames);
}

}  // namespace keywren::main::frames
