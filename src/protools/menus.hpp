#pragma once
// The DAW edit window's popup menus that have no menu-bar equivalent (clip list, clip filter,
// nudge value, a track's name popup): their title tables, and pressing an item by title
// through the bridge's popup selection. Presses report nothing: the callers go on as if the
// press had happened, and the bridge writes its own lines.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "action/action.hpp"
#include "base/arena.hpp"
#include "base/error.hpp"

namespace keywren::protools::menus {

inline constexpr const char* kDawBundleId = "com.avid.ProTools";
// Milliseconds of polling the bridge may spend waiting for a popup to open.
inline constexpr std::int32_t kPopupTimeoutMs = 2000;

// A title path for the bridge: at most 15 titles, then null slots.
inline constexpr std::size_t kTitlePathSlots = 16;
using TitleSlots = std::array<const char*, kTitlePathSlots>;

// The declared option name of a menu item value (the word the configuration file and the
// schema use for it); "" outside the enum. Constant text.
std::string_view option_name(menus::ClipList::Item item) noexcept;
std::string_view option_name(menubar::Window::Item item) noexcept;
std::string_view option_name(menubar::Options::Item item) noexcept;
std::string_view option_name(menubar::Track::Item item) noexcept;
std::string_view option_name(menubar::View::Item item) noexcept;
std::string_view option_name(menubar::Edit::Item item) noexcept;

}  // namespace keywren::protools::menus

namespace keywren::protools::menus::menus {

inline constexpr const char* kClipFilterPopup = "SBfb";
inline constexpr const char* kClipListPopup = "ARlc";
inline constexpr const char* kNudgeValuePopup = "sta0";
inline constexpr const char* kTrackNamePopup = "name";

// The titles of an item, from the menu down; all null for a value outside its enum.
TitleSlots title_path(ClipFilter::Item item) noexcept;
TitleSlots title_path(ClipList::Item item) noexcept;
TitleSlots title_path(NudgeValue::Item item) noexcept;  // also the grid value popup's titles

// Each presses its item in its popup, with the record's state as the press mode.
namespace ClipFilter {
void execute(const action::ClipFilter& record) noexcept;
}
namespace ClipList {
void execute(const action::ClipList& record) noexcept;
}
namespace NudgeValue {
void execute(const action::NudgeValue& record) noexcept;
}

// The DAW focus rule: activates the DAW (never launching it, never waiting for it) unless its
// bundle identifier is the frontmost one, byte for byte.
void bring_daw_to_front() noexcept;

// Presses the first one or two `titles` in the popup `popup_id`. With `need_track`, the
// popup is the one whose trigger carries the name of the first selected track (asked of the
// DAW, command 3); when that cannot be had, the first popup with the identifier. A name that
// holds a NUL presses nothing: InvalidCharacter.
Error openMenu(bool need_track, const char* popup_id, std::span<const char* const> titles, MenuState state,
               base::Arena& arena) noexcept;

// The name of the first selected track that has one, unescaped and NUL-terminated in
// `arena`; nothing when the DAW does not answer, refuses, or has none selected.
std::optional<std::string_view> selected_track_name(base::Arena& arena) noexcept;

// The same over a track list reply (command 3) already at hand. A track counts as selected
// when its "is_selected" text begins with "TAState_Set" or "Set". A name with a malformed
// escape is taken as it stands.
std::optional<std::string_view> selected_track_name_in(std::string_view reply, base::Arena& arena) noexcept;

}  // namespace keywren::protools::menus::menus
