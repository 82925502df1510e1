#pragma once
// Moving the edges of a timeline selection by frames and snapping them to whole frames: the
// arithmetic the DAW edit actions share. Carries go by division, so a shift costs the same
// whatever its distance, and every number is checked before it is used.
#include "base/error.hpp"
#include "protools/timecode.hpp"

namespace keywren::main::frames {

using protools::timecode::Selection;
using protools::timecode::Timecode;

// The farthest one shift may move an edge: 24 hours at the slowest nominal rate (24 fps). An
// action checks its shifts against it before it sends anything, when the session's rate is not
// known yet.
inline constexpr double kMaxShiftFrames = 24.0 * 60 * 60 * 24;

// InvalidNumber for a shift that is not a number, is infinite, or goes farther than
// kMaxShiftFrames either way.
Error check_shift(double frames) noexcept;

// Moves `tc` by `frames` (negative: earlier): the frames carry into the seconds at the rate,
// the seconds into the minutes and the minutes into the hours, 60 each. A result before zero
// becomes 00:00:00:00 at the same rate; the hours have no upper limit; the fraction of the
// frames is kept. A shift of 0 changes nothing. InvalidNumber, with `tc` unchanged, when the
// rate is unknown (0), the frames or the shift are not finite, or a field would leave its range.
Error shift(Timecode& tc, double frames) noexcept;

// Both edges to whole frames, halves away from zero (2.5 becomes 3); nothing else changes.
void snap(Selection& selection) noexcept;

}  // namespace keywren::main::frames
