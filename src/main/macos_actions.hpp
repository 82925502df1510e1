#pragma once
// Namespace keywren::macos::actions, after the dotted names `macos.actions.*`: small pieces
// several handlers share. Daemon code, beside the dispatcher.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "action/apps.hpp"
#include "action/descriptor.hpp"
#include "base/error.hpp"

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

// A title path as the bridge takes it: the first 15 titles, then null slots that end it.
using TitlePath = std::array<const char*, kMaxMenuTitles + 1>;

// The path of `titles`; InvalidCharacter when a title handed over holds a NUL. Made before the
// application is touched, so a refused title leaves it alone.
Result<TitlePath> title_path(std::span<const action::ZText> titles) noexcept;

// Presses the menu-bar item at the end of `path` in `app`; true only when the bridge pressed
// it. An empty path presses nothing.
bool click_menu_for_app(App app, const TitlePath& path) noexcept;

}  // namespace keywren::macos::actions
