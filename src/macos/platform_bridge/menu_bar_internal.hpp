#pragma once
// The walks behind the menu-bar functions and the menu cache. Internal to the bridge.
#include <cstddef>
#include <cstdint>

#include "macos/platform_bridge/popup_menus.h"  // TitlePath
#include "platform/accessibility.hpp"

namespace keywren::bridge::menu_bar {

namespace ax = ::keywren::platform::ax;

// Walks from `element` (a menu bar or a menu) down the path from `level`, by exact titles.
ax::Element ax_copy_menu_item(const ax::Element& element, TitlePath path, std::int32_t level);
// The walk, then "AXPress" when AXEnabled reads true; returns that.
bool find_and_press(const ax::Element& element, TitlePath path, std::int32_t level);
// The walk, then whether AXMenuItemMarkChar holds a character.
bool find_menu_enabled(const ax::Element& element, TitlePath path, std::int32_t level);
// The item through the menu cache (per application and path); null when not found.
ax::Element ax_copy_cached_menu_item(const char* bundle_id, TitlePath path);

// For tests: empty the cache, and how many entries it holds.
void forget_menu_cache() noexcept;
std::size_t menu_cache_size() noexcept;

}  // namespace keywren::bridge::menu_bar
