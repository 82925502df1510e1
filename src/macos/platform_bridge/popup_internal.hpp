#pragma once
// The steps of popup selection that the popup dump shares: trigger lookup through the trigger
// cache, opening a popup, the checked test and Escape. Internal to the bridge. A function whose
// name has "copy" returns a new reference (or null); arguments are borrowed.
#include <cstdint>
#include <string>
#include <string_view>

#include "macos/platform_bridge/popup_menus.h"
#include "platform/accessibility.hpp"

namespace keywren::bridge::popup {

namespace ax = ::keywren::platform::ax;

// The trigger with that identifier (and value, when not null) in the application, through the
// trigger cache; cached entries are checked with one read and dropped when stale.
ax::Element ax_copy_cached_trigger(const ax::Element& app, const char* identifier, const char* value);

// Depth first, parent before children: the first element whose identifier (and value) match
// and, when asked, that offers "AXShowMenu".
ax::Element ax_copy_element_by_id(const ax::Element& element, const char* identifier, const char* value,
                                  bool require_show_menu);

bool ax_supports_show_menu(const ax::Element& element);

// Sends "AXShowMenu" from a global-queue task and polls for the popup every 2 ms; at a count
// of 150 it clicks the trigger's centre once. Null when the limit passes.
ax::Element ax_copy_open_popup_for_trigger(const ax::Element& app, const ax::Element& trigger, std::int32_t timeout_ms);

// The last child window of the application that holds menu items.
ax::Element ax_copy_open_popup(const ax::Element& app);

bool ax_has_menu_item_child(const ax::Element& element);

bool ax_popup_press_path(const ax::Element& menu, TitlePath path, std::int32_t level, std::int32_t mode);

ax::Element ax_copy_submenu_window(const ax::Element& item);

bool ax_menu_item_checked(const ax::Element& item);

void ax_send_escape(std::int32_t pid);

// An item title as the walk compares it: a leading check mark removed, " ,\t" trimmed.
std::string clean_title(std::string_view title);

// Empties the trigger cache (tests start from a fresh desktop).
void forget_trigger_cache() noexcept;

}  // namespace keywren::bridge::popup
