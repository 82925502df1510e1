#pragma once
// Timecode on the DAW's timeline and the timeline selection in timecode.
//
// A Timecode holds hours, minutes, seconds, frames with a fraction, and the session's nominal
// frame rate; no range is enforced (minutes above 59, frames above the rate are held as they
// are). Drop-frame sessions are represented by their nominal rate (29.97 drop as 30): the DAW's
// ";" separator is not read (01:00:00;00 fails, its seconds being "00;00").
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/arena.hpp"
#include "base/error.hpp"
#include "ptsl/enums.hpp"

namespace keywren::protools::timecode {

struct Timecode {
  std::int64_t hours = 0;
  std::int64_t minutes = 0;
  std::int64_t seconds = 0;
  double frames = 0.0;
  std::int64_t fps = 24;  // 0 when the session's rate is unknown

  // "HH:MM:SS:FF" split at ':' only; parts past the fourth are ignored, missing ones are 0.
  // Hours, minutes, seconds: signed decimal ('_' between digits); frames: a float text.
  // InvalidCharacter or Overflow from the first part that does not read. `fps` defaults to 24.
  static Result<Timecode> from_str(std::string_view text, std::optional<std::int64_t> fps = std::nullopt) noexcept;

  // "HH:MM:SS:FF", each at least two digits, then ".hh" when the hundredths (rounded, halves
  // away from zero) are not 0; hundredths that round to 100 carry into the whole frames.
  // The text is NUL-terminated, from `arena`. OutOfMemory; InvalidNumber for a negative field
  // or frames that are negative, not finite or beyond any count of frames.
  static Result<std::string_view> to_str(Timecode tc, base::Arena& arena) noexcept;

  friend bool operator==(const Timecode&, const Timecode&) = default;
};

// Nominal frames per second of a session rate (drop-frame and pull-down rates map to their
// family's nominal rate; Unknown is 0).
std::int64_t rate_fps(ptsl::STCRate rate) noexcept;

struct Selection {
  Timecode start;
  Timecode end;

  // Asks the session's rate (command 38) and the selection in timecode (command 82).
  // SendFailed, PtCommandFailed (after the refusal line), the reply reader's errors, and
  // InvalidCharacter / Overflow for times that do not read. A time the DAW leaves out is
  // zero at the session's rate.
  static Result<Selection> get(base::Arena& arena) noexcept;

  // Writes "set_sel: st=<start> et=<end>" and sends the selection (command 81) in timecode.
  static Result<void> set(Selection selection, base::Arena& arena) noexcept;

  friend bool operator==(const Selection&, const Selection&) = default;
};

}  // namespace keywren::protools::timecode
