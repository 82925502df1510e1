#pragma once
// The DAW's track list (command 3) as the track actions read it: every track that has a name,
// in the DAW's order, with whether it is selected and whether it is soloed. Names are read
// with their escapes resolved, so a name holding a quote or a backslash is the track's own
// name, and the request writer escapes it again when it goes back into a command.
#include <span>
#include <string_view>

#include "base/arena.hpp"
#include "base/error.hpp"

namespace keywren::main::tracks {

struct TrackState {
  std::string_view name;  // NUL-terminated, in the arena
  bool selected = false;
  bool soloed = false;
};

// The tracks of a track list reply, by the raw scan of its "track_list" array. A track counts
// as selected when its "is_selected" text begins with "TAState_Set" or "Set", and as soloed
// when "is_soloed": is followed, after blanks, by the letter t. A name with a malformed escape
// is taken as it stands. OutOfMemory when the arena runs out.
Result<std::span<const TrackState>> tracks_in(std::string_view reply, base::Arena& arena) noexcept;

// Asks the DAW for every track (command 3) and reads the reply, copied into the arena. No
// reply and a refusal are both SendFailed, without a line.
Result<std::span<const TrackState>> read_tracks(base::Arena& arena) noexcept;

}  // namespace keywren::main::tracks
