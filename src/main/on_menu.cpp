#include "main/on_menu.hpp"

#include "event_tap/keys.hpp"
#include "macos/platform_bridge/status_menu.h"

namespace keywren::main {

void on_menu(std::int32_t tag) noexcept {
  if (tag == MENU_TAG_ENABLE_HOTKEYS) event_tap::keys::toggle();
}

}  // namespace keywren::main
