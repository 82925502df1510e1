#pragma once
// Items of an application's menu bar, by a path of exact titles (no trimming, no case folding,
// the first equal title of each menu only): press one when it is enabled, or ask whether it
// shows a mark. None of them prints anything. Any thread may call them.
#include <stdbool.h>

#include "macos/platform_bridge/popup_menus.h"  // TitlePath

#ifdef __cplusplus
extern "C" {
#endif

// Presses the item of the application (first running instance) when it is enabled; true only
// then. Found items are remembered per application and path.
bool click_menu_item_for_app(const char* bundle_id, TitlePath path);

// The same on the frontmost application, without remembering.
bool click_menu_item(TitlePath path);

// Whether the item shows a mark character (AXMenuItemMarkChar); false when it shows none or is
// not found.
bool menu_item_checked_for_app(const char* bundle_id, TitlePath path);

// The same on the frontmost application.
bool menu_item_checked(TitlePath path);

// Whether the application (first running instance) has the item, enabled or not; nothing is
// remembered.
bool menu_item_exists_for_app(const char* bundle_id, TitlePath path);

#ifdef __cplusplus
}
#endif
