#include "main/macos_actions.hpp"

#include "macos/platform_bridge/applications.h"
#include "platform/events.hpp"

namespace keywren::macos::actions {

namespace ev = platform::events;

std::string_view bundle_id(App app) noexcept { return app_bundle_id(app, is_app_installed); }

void keypress(std::uint16_t key, std::uint64_t flags, std::optional<App> app) noexcept {
  auto down = ev::create_keyboard_event(key, true);
  auto up = ev::create_keyboard_event(key, false);
  if (!down || !up) return;
  down->flags = flags;
  up->flags = flags;
  if (app) {
    const std::int32_t pid = get_pid_for_bundle_id(bundle_id(*app).data());
    if (pid == -1) return;
    ev::post_to_pid(pid, *down);
    ev::post_to_pid(pid, *up);
    return;
  }
  ev::post(ev::Stream::Session, *down);
  ev::post(ev::Stream::Session, *up);
}

}  // namespace keywren::macos::actions
