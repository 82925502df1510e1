// The `protools.track` actions: solo the selected tracks, or unsolo all; shrink tracks to the
// smallest height. The track list is asked afresh each time and lives in the command's arena.
#include <span>
#include <string_view>

#include "macos/platform_bridge/menu_bar.h"
#include "main/protools_actions.hpp"
#include "main/track_list.hpp"
#include "protools/menus.hpp"
#include "ptsl/records.hpp"
#include "ptsl/senders.hpp"

namespace keywren::main {
namespace {

constexpr const char* kDaw = protools::menus::kDawBundleId;
// Soloing by selection needs the track selection to follow the edit selection.
constexpr const char* kLinkTrackAndEditSelection[] = {"Options", "Link Track and Edit Selection", nullptr};
constexpr const char* kScrollIntoView[] = {"Scroll Into View"};

using Names = std::span<const std::string_view>;

// Sends one request that sets the state on or off for every named track at once, and reports only
// whether it was sent.
Error set_solo(Names names, bool enabled, base::Arena& arena) noexcept {
  ptsl::SetTrackState req;
  req.track_names = names;
  req.enabled = enabled;
  auto sent = ptsl::makeCmdNoRes(arena, req);
  return sent ? Error::None : sent.error();
}

Error solo(action::Solo which, base::Arena& arena) noexcept {
  // The option is clicked only when its menu item is not checked, since a click flips it; a failed
  // click is ignored.
  if (!menu_item_checked_for_app(kDaw, kLinkTrackAndEditSelection))
    (void)click_menu_item_for_app(kDaw, kLinkTrackAndEditSelection);

  auto tracks = tracks::read_tracks(arena);
  if (!tracks) return tracks.error();
  // Both arrays are sized for every track, the most either can hold.
  auto to_solo = arena.alloc_array<std::string_view>(tracks->size());
  if (!to_solo) return to_solo.error();
  auto to_unsolo = arena.alloc_array<std::string_view>(tracks->size());
  if (!to_unsolo) return to_unsolo.error();
  std::size_t ns = 0;
  std::size_t nu = 0;
  for (const tracks::TrackState& t : *tracks) {
    // Clear unsolos every track, soloed or not. Otherwise only the differences are sent: selected
    // tracks that are not soloed get soloed, and soloed tracks that are not selected get unsoloed,
    // so afterwards the soloed set equals the selection.
    if (which == action::Solo::Clear) {
      (*to_unsolo)[nu++] = t.name;
    } else if (t.selected && !t.soloed) {
      (*to_solo)[ns++] = t.name;
    } else if (!t.selected && t.soloed) {
      (*to_unsolo)[nu++] = t.name;
    }
  }
  // The solo request goes first; when it fails, the unsolo request is not sent.
  if (ns > 0) {
    if (Error e = set_solo(Names(to_solo->data(), ns), true, arena); e != Error::None) return e;
  }
  if (nu > 0) return set_solo(Names(to_unsolo->data(), nu), false, arena);
  return Error::None;
}

Error minimize(action::Minimize which, base::Arena& arena) noexcept {
  auto tracks = tracks::read_tracks(arena);
  if (!tracks) return tracks.error();
  auto names = arena.alloc_array<std::string_view>(tracks->size());
  if (!names) return names.error();
  std::size_t n = 0;
  for (const tracks::TrackState& t : *tracks)
    if (which == action::Minimize::All || t.selected) (*names)[n++] = t.name;
  // With no track to shrink, no height request is sent, but the menu step below still runs.
  if (n > 0) {
    ptsl::SetTrackHeight req;
    req.track_names = Names(names->data(), n);
    req.height = ptsl::THeight::Micro;
    auto reply = ptsl::makeReqCmd(arena, req);
    if (!reply) return reply.error();
  }
  return protools::menus::menus::openMenu(true, protools::menus::menus::kTrackNamePopup, kScrollIntoView,
                                          MenuState::toggle, arena);
}

}  // namespace

Error run_track(const action::Track& track, base::Arena& arena) noexcept {
  // The track action holds either a solo or a minimize choice, and each goes to its own routine.
  if (const auto* s = std::get_if<action::Solo>(&track)) return solo(*s, arena);
  return minimize(std::get<action::Minimize>(track), arena);
}

}  // namespace keywren::main
