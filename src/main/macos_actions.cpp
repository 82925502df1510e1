/*
 * Resolves an application's bundle identifier, posts key presses either to that application's
 * process or to the session stream, and builds and clicks menu title paths. keypress and
 * click_menu_for_app both look up bundle_id afresh on each call. A TitlePath comes from
 * title_path, which must succeed before click_menu_for_app can take it.
 */
#include "main/macos_actions.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "macos/platform_bridge/applications.h"
#include "macos/platform_bridge/menu_bar.h"
#include "platform/events.hpp"

namespace keywren::macos::actions {

namespace ev = platform::events;

std::string_view bundle_id(App app) noexcept { return app_bundle_id(app, is_app_installed); }

void keypress(std::uint16_t key, std::uint64_t flags, std::optional<App> app) noexcept {
  auto down = ev::create_keyboard_event(key, true);
  auto up = ev::create_keyboard_event(key, false);
  // Both events must exist before either is posted, so a key-down is never sent without its
  // key-up.
  if (!down || !up) return;
  down->flags = flags;
  up->flags = flags;
  if (app) {
    const std::int32_t pid = get_pid_for_bundle_id(bundle_id(*app).data());
    // -1 means no running process; the press is dropped rather than sent to the session stream.
    if (pid == -1) return;
    ev::post_to_pid(pid, *down);
    ev::post_to_pid(pid, *up);
    return;
  }
  ev::post(ev::Stream::Session, *down);
  ev::post(ev::Stream::Session, *up);
}

Result<TitlePath> title_path(std::span<const action::ZText> titles) noexcept {
  TitlePath path{};  // null slots end the path
  // Titles past 15 are dropped, and the last slot stays null to end the path; one title holding a
  // NUL fails the whole path.
  const std::size_t n = std::min(titles.size(), kMaxMenuTitles);
  for (std::size_t i = 0; i < n; ++i) {
    auto title = action::c_string(titles[i]);
    if (!title) return fail(title.error());
    path[i] = *title;
  }
  return path;
}

bool click_menu_for_app(App app, const TitlePath& path) noexcept {
  return click_menu_item_for_app(bundle_id(app).data(), path.data());
}

}  // namespace keywren::macos::actions
