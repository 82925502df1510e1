/*
 * Builds the timeline selection request from in/out texts. Pre-roll starts at `in` and post-roll
 * stops at `out`, both disabled. Video updates to the in point.
 */
#include "ptsl/timeline_selection.hpp"

namespace keywren::ptsl {

SetTimelineSelection timeline_selection(std::string_view play_start, std::string_view in, std::string_view out,
                                        TLType location_type) noexcept {
  SetTimelineSelection req;
  // The views are stored as given, so the record is valid only while the caller's texts live.
  req.play_start_marker_time = play_start;
  req.in_time = in;
  req.out_time = out;
  req.pre_roll_start_time = in;
  req.post_roll_stop_time = out;
  req.pre_roll_enabled = TBool::False;
  req.post_roll_enabled = TBool::False;
  req.update_video_to = TUVideo::In;
  req.propagate_to_satellites = TBool::False;
  req.location_type = location_type;
  return req;
}

}  // namespace keywren::ptsl
