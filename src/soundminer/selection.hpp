#pragma once
// Timecode arithmetic of the transfer's selection step.
#include "base/error.hpp"
#include "protools/timecode.hpp"

namespace keywren::soundminer {

using protools::timecode::Selection;
using protools::timecode::Timecode;

// Carries frames into seconds, seconds into minutes and minutes into hours (borrowing the same
// way for negative fields) so that 0 <= frames < fps and seconds and minutes lie in 0..59; a
// time that ends below zero hours becomes 00:00:00:00 at the same rate. Hours have no upper
// bound. InvalidNumber for a rate of 0 or less or frames that are not finite (nothing to carry
// by); Overflow when a field leaves the 64-bit range.
Result<Timecode> normalise(Timecode tc) noexcept;

// Rounds both frame counts to whole frames (halves away from zero), moves the start one frame
// earlier and the end one frame later, and normalises both.
Result<Selection> widen_by_one_frame(Selection selection) noexcept;

}  // namespace keywren::soundminer
