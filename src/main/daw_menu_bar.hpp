#pragma once
// Pressing and asking the DAW's menu-bar items by title path, for every action that does so
// by titles from the menu bar down. DAW versions name the Edit menu's trim submenu "Trim" or
// "Trim Clip"; a path under either spelling reaches its item under the other when the DAW's
// Edit menu has no submenu of the path's own spelling.
#include "macos/platform_bridge/popup_menus.h"  // TitlePath

namespace keywren::main {

// Presses the item when it is enabled; true only then.
bool click_daw_menu_item(TitlePath path) noexcept;

// Whether the item shows a mark; false when it shows none or is not found.
bool daw_menu_item_checked(TitlePath path) noexcept;

}  // namespace keywren::main
