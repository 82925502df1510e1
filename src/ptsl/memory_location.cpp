/*
 * Turns a quickmarker action into a memory location record and sends it. quickmarker_set first
 * reads the timeline selection in timecode, then quickmarker_location fills the record from the
 * marker and that selection, and sendTyped writes it as command 68. The record's texts are views
 * into the marker, the selection reply or the arena, so they stay valid only as long as those do.
 */
#include "ptsl/memory_location.hpp"

#include <charconv>
#include <cstring>

#include "ptsl/senders.hpp"

namespace keywren::ptsl {

GeneralProperties quickmarker_general_properties() noexcept {
  GeneralProperties g;
  g.zoom_settings = false;
  g.pre_post_roll_times = false;
  g.track_visibility = false;
  g.track_heights = false;
  g.group_enables = false;
  g.window_configuration = false;
  g.window_configuration_index = 1;
  g.venue_snapshot_index = 1;
  return g;
}

Result<MemoryLocation> quickmarker_location(base::Arena& arena, const action::Quickmarker& marker,
                                            const TimelineSelection& selection) noexcept {
  MemoryLocation loc;
  // The sum wraps at 2^32, as the DAW's number field is 32 bits wide.
  loc.number = static_cast<std::uint32_t>(marker.number + marker.offset);
  if (marker.name) {
    loc.name = *marker.name;
  } else {
    constexpr std::string_view kPrefix = "QUICKMARKER ";
    char text[32];
    std::memcpy(text, kPrefix.data(), kPrefix.size());
    // For number 7 the digits land right after the 12-byte prefix, so the name is "QUICKMARKER 7",
    // 13 bytes long.
    const auto r = std::to_chars(text + kPrefix.size(), text + sizeof text, marker.number);
    // Copied into the arena because text lives on the stack and the record is used after this call
    // returns.
    auto name = arena.dup(std::string_view(text, static_cast<std::size_t>(r.ptr - text)));
    if (!name) return fail(Error::OutOfMemory);
    loc.name = *name;
  }
  loc.start_time = selection.in_time;
  loc.end_time = selection.out_time;
  loc.time_properties = TProperties::Marker;
  loc.reference = MLReference::FollowTrackTimebase;
  loc.general_properties = quickmarker_general_properties();
  loc.comments = std::string_view("");
  loc.color_index = static_cast<std::int32_t>(marker.color);
  loc.location = MarkerLocation::MainRuler;
  return loc;
}

Result<void> quickmarker_set(base::Arena& arena, const action::Quickmarker& marker) noexcept {
  GetTimelineSelection ask;
  ask.location_type = TLType::TimeCode;
  // The in and out times come back as timecode texts because location_type asks for
  // TLType::TimeCode, and they become the marker's start and end.
  auto selection = makeReqCmd(arena, ask);
  if (!selection) return fail(selection.error());
  auto loc = quickmarker_location(arena, marker, *selection);
  if (!loc) return fail(loc.error());
  auto reply = sendTyped(arena, *loc);
  if (!reply) return fail(reply.error());
  return {};
}

}  // namespace keywren::ptsl
