#pragma once
// Namespace keywren::macos::actions, after the dotted names `macos.actions.*`: small pieces
// several handlers share. Daemon code, beside the dispatcher.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "action/apps.hpp"
#include "action/descriptor.hpp"

namespace keywren::macos::actions {

inline constexpr const char* kDawBundleId = "com.avid.ProTools";

// At most this many titles reach the bridge; the slot after them ends the path.
inline constexpr std::size_t kMaxMenuTitles = 15;

// App.bundle_id, worked out afresh (the installed check is asked at every use); NUL-terminated.
std::string_view bundle_id(App app) noexcept;

// One key press, key-down then key-up, carrying exactly `flags` (0: no modifier): to the
// first running instance of `app`, or to the session event stream without one. Nothing is
// posted when an event cannot be made or the application does not run.
void keypress(std::uint16_t key, std::uint64_t flags, std::optional<App> app) noexcept;

// Presses the menu-bar item at the end of `titles` (the first 15 of them) in `app`; true only
// when the bridge pressed it. An empty list presses nothing.
bool click_menu_for_app(App app, std::span<const action::ZText> titles) noexcept;

}  // namespace keywren::macos::actions
