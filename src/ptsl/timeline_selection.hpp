#pragma once
// The timeline selection request (command 81) as every action here sends it.
#include <string_view>

#include "ptsl/records.hpp"

namespace keywren::ptsl {

// Selects `in` .. `out` (texts in `location_type`) with playback starting at `play_start`:
// pre- and post-roll off with their times at the selection's edges, video at the in point,
// nothing passed on to satellites.
SetTimelineSelection timeline_selection(std::string_view play_start, std::string_view in, std::string_view out,
                                        TLType location_type) noexcept;

}  // namespace keywren::ptsl
