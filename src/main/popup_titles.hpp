#pragma once
// The edit-window popups the menu dispatcher presses in itself: their trigger identifiers and
// the title tables of the track-list, group-list and track-name popups. (The clip-list,
// clip-filter and nudge-value tables belong to the popup operations in protools/menus.hpp;
// the grid-value popup uses the nudge-value titles.) Constant data: titles are handed to the
// bridge as they are, without copying.
#include <span>

#include "action/popup_items.hpp"

namespace keywren::main {

inline constexpr const char* kTrackListPopup = "SHlb";
inline constexpr const char* kGroupListPopup = "EGlb";
inline constexpr const char* kGridValuePopup = "Valu";

namespace popup_items = ::keywren::protools::menus::menus;

// The titles of an item inside its popup, from the popup down: one, or two for an item of a
// submenu (a track-name item always has one). Empty for a value outside its enum.
std::span<const char* const> popup_title_path(popup_items::TrackList::Item item) noexcept;
std::span<const char* const> popup_title_path(popup_items::GroupList::Item item) noexcept;
std::span<const char* const> popup_title_path(popup_items::TrackName::Item item) noexcept;

}  // namespace keywren::main
