/*
 * Reads the DAW's track list reply into TrackState records in the arena. tracks_in walks the
 * "track_list" array twice: the first pass counts its objects to size the array, and the second
 * fills it. Tracks without a name are skipped, so the span can be shorter than the count.
 * read_tracks sends the list request and passes the reply straight to tracks_in.
 */
#include "main/track_list.hpp"

#include <optional>

#include "ptsl/object_iterator.hpp"
#include "ptsl/records.hpp"
#include "ptsl/senders.hpp"

namespace keywren::main::tracks {
namespace {

bool is_blank(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool is_selected_text(std::string_view state) noexcept {
  return state.starts_with("TAState_Set") || state.starts_with("Set");
}

bool is_soloed_object(std::string_view object) noexcept {
  constexpr std::string_view kKey = "\"is_soloed\":";
  std::size_t at = object.find(kKey);
  if (at == std::string_view::npos) return false;
  at += kKey.size();
  while (at < object.size() && is_blank(object[at])) ++at;
  // Only the first character after the key is checked: "is_soloed": true counts, and false does
  // not.
  return at < object.size() && object[at] == 't';
}

}  // namespace

Result<std::span<const TrackState>> tracks_in(std::string_view reply, base::Arena& arena) noexcept {
  std::size_t count = 0;
  for (auto it = ptsl::json::ObjectIterator::init(reply, "track_list"); it.next();) ++count;
  auto list = arena.alloc_array<TrackState>(count);
  if (!list) return fail(list.error());

  std::size_t n = 0;
  // The n < count bound keeps the second pass within the array sized by the first.
  for (auto it = ptsl::json::ObjectIterator::init(reply, "track_list"); it.next() && n < count;) {
    auto raw = it.getString("name");
    if (!raw) continue;
    const std::string_view object = it.json.substr(it.obj_start, it.obj_end - it.obj_start);
    auto name = ptsl::json::read_string(object, *raw, arena);
    if (!name) return fail(name.error());
    auto state = it.getString("is_selected");
    (*list)[n++] = TrackState{*name, state && is_selected_text(*state), is_soloed_object(object)};
  }
  return std::span<const TrackState>(list->data(), n);
}

Result<std::span<const TrackState>> read_tracks(base::Arena& arena) noexcept {
  auto reply = ptsl::send_for_scan(arena, ptsl::cmd::kListTracks, ptsl::kListAllTracksRequest);
  if (!reply) return fail(reply.error());
  return tracks_in(*reply, arena);
}

}  // namespace keywren::main::tracks
