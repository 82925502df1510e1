#include "main/daw_menu_bar.hpp"

#include <cstddef>
#include <cstring>

#include "macos/platform_bridge/menu_bar.h"
#include "protools/menus.hpp"

namespace keywren::main {
namespace {

using protools::menus::kDawBundleId;
using protools::menus::TitleSlots;

// The other spelling of the trim submenu for a path that goes through "Edit" > either one to
// an item; null for any other path.
const char* other_trim_title(TitlePath path) noexcept {
  if (!path || !path[0] || !path[1] || !path[2] || std::strcmp(path[0], "Edit") != 0) return nullptr;
  if (std::strcmp(path[1], "Trim") == 0) return "Trim Clip";
  if (std::strcmp(path[1], "Trim Clip") == 0) return "Trim";
  return nullptr;
}

// Asks with the path's own titles first, and with the other trim spelling only when the Edit
// menu lacks the submenu: a missing or disabled item inside it stays a miss.
template <class Ask>
bool ask_with_trim_fallback(TitlePath path, Ask ask) noexcept {
  if (ask(path)) return true;
  const char* other = other_trim_title(path);
  if (!other) return false;
  const char* const own_submenu[] = {path[0], path[1], nullptr};
  if (menu_item_exists_for_app(kDawBundleId, own_submenu)) return false;
  TitleSlots swapped{};
  for (std::size_t i = 0; i + 1 < swapped.size() && path[i]; ++i) swapped[i] = path[i];
  swapped[1] = other;
  return ask(swapped.data());
}

}  // namespace

bool click_daw_menu_item(TitlePath path) noexcept {
  return ask_with_trim_fallback(path, [](TitlePath p) { return click_menu_item_for_app(kDawBundleId, p); });
}

bool daw_menu_item_checked(TitlePath path) noexcept {
  return ask_with_trim_fallback(path, [](TitlePath p) { return menu_item_checked_for_app(kDawBundleId, p); });
}

}  // namespace keywren::main
