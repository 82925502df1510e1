// Popup menu selection over the platform's Accessibility, dispatch, event and clock services.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "macos/platform_bridge/ax_cache.hpp"
#include "macos/platform_bridge/ax_common.hpp"
#include "macos/platform_bridge/c_boundary.hpp"
#include "macos/platform_bridge/popup_internal.hpp"
#include "macos/platform_bridge/popup_menus.h"
#include "platform/clock.hpp"
#include "platform/dispatch.hpp"
#include "platform/events.hpp"

using keywren::bridge::c_boundary;

namespace keywren::bridge::popup {
namespace {

namespace ev = ::keywren::platform::events;
using ax_common::arg;
using ax_common::print;

constexpr float kAppTimeout = 0.3f;
// Set on the trigger only inside the background task, where the AXShowMenu send may wait this long
// without stalling the poll.
constexpr float kTriggerTimeout = 2.0f;
constexpr std::int32_t kDefaultLimit = 1500;
// The poll count at which the single fallback click on the trigger's centre is made, when no popup
// has appeared by then.
constexpr std::int32_t kClickAt = 150;
constexpr std::int32_t kPollMs = 2;
// Up to 100 checks, with a 2 ms sleep after each miss, so a submenu gets at most about 200 ms of
// sleeping to appear.
constexpr int kSubmenuPolls = 100;
constexpr char kUnitSeparator = '\x1f';

ElementCache& trigger_cache() {
  static ElementCache cache;
  return cache;
}

// Null and empty both mean the value is not matched. Both also leave the value out of the cache
// key, so they share one entry.
bool wants_value(const char* value) { return value && *value; }

const std::string* as_text(const ax::AxResult<ax::Value>& v) {
  if (!v) return nullptr;
  return std::get_if<std::string>(&*v);
}

// No click when the position or size cannot be read. Example: position (100, 200) and size (80,
// 20) give the centre (140, 210). The cursor location is taken before the down and up events and
// warped back to afterwards; the zeroed flags keep modifiers off the clicks.
void click_centre_of(const ax::Element& trigger) {
  auto pos = ax::copy_point(trigger, "AXPosition");
  auto size = ax::copy_size(trigger, "AXSize");
  if (!pos || !size) return;
  auto back = ev::create_event();
  const platform::Point centre{pos->x + size->width / 2, pos->y + size->height / 2};
  for (auto type : {ev::EventType::LeftMouseDown, ev::EventType::LeftMouseUp}) {
    if (auto e = ev::create_mouse_event(type, centre, ev::MouseButton::Left)) {
      e->flags = 0;
      ev::post(ev::Stream::Hid, *e);
    }
  }
  if (back) ev::warp_cursor(back->location);
}

}  // namespace

// Only one leading mark is removed, then spaces, commas and tabs at both ends. Example: "✓ Large,
// " becomes "Large"; a title made only of those characters becomes empty.
std::string clean_title(std::string_view title) {
  for (std::string_view mark : {"\u2713", "\u2714"}) {
    if (title.starts_with(mark)) {
      title.remove_prefix(mark.size());
      break;
    }
  }
  constexpr std::string_view trim = " ,\t";
  auto first = title.find_first_not_of(trim);
  if (first == std::string_view::npos) return {};
  auto last = title.find_last_not_of(trim);
  return std::string(title.substr(first, last - first + 1));
}

bool ax_supports_show_menu(const ax::Element& element) {
  auto names = ax::copy_action_names(element);
  return names && std::ranges::find(*names, "AXShowMenu") != names->end();
}

ax::Element ax_copy_element_by_id(const ax::Element& element, const char* identifier, const char* value,
                                  bool require_show_menu) {
  static constexpr std::string_view kNames[] = {"AXIdentifier", "AXValue", "AXChildren"};
  // The tree belongs to another application and may be arbitrarily deep: an explicit stack,
  // children pushed last first so they come off in array order.
  std::vector<ax::Element> pending{element};
  while (!pending.empty()) {
    ax::Element current = std::move(pending.back());
    pending.pop_back();
    auto values = ax::copy_attributes(current, kNames);
    // An element whose three attributes cannot be read is skipped, along with its whole subtree.
    if (!values || values->size() != 3) continue;
    const std::string* id = as_text((*values)[0]);
    if (id && *id == arg(identifier)) {
      bool ok = true;
      if (wants_value(value)) {
        const std::string* v = as_text((*values)[1]);
        ok = v && *v == value;
      }
      if (ok && require_show_menu) ok = ax_supports_show_menu(current);
      // An element whose identifier matches but fails the value or show-menu test is not returned,
      // and its children are still searched.
      if (ok) return current;
    }
    auto& kids = (*values)[2];
    if (kids)
      if (auto list = std::get_if<std::vector<ax::Element>>(&*kids))
        for (auto it = list->rbegin(); it != list->rend(); ++it) pending.push_back(std::move(*it));
  }
  return nullptr;
}

// The whole lookup runs under the cache lock, including a full tree search on a miss. A cached
// trigger looked up with a value must still show that exact AXValue; one looked up without a value
// is kept while any AXRole read succeeds. Only found triggers are stored, so a miss searches again
// on the next call.
ax::Element ax_copy_cached_trigger(const ax::Element& app, const char* identifier, const char* value) {
  std::string key(arg(identifier));
  if (wants_value(value)) {
    key += kUnitSeparator;
    key += value;
  }
  const std::int32_t pid = ax::pid_of(app);
  ElementCache& cache = trigger_cache();
  std::lock_guard lock(cache.mutex());
  if (auto cached = cache.find(pid, key)) {
    bool valid = wants_value(value) ? ax::copy_string(cached, "AXValue") == std::string_view(value)
                                    : ax::copy_string(cached, "AXRole").has_value();
    if (valid) return cached;
    cache.erase(pid, key);
  }
  auto found = ax_copy_element_by_id(app, identifier, wants_value(value) ? value : nullptr, true);
  if (found) {
    cache.drop_gone_processes();
    cache.store(pid, key, found);
  }
  return found;
}

bool ax_has_menu_item_child(const ax::Element& element) { return ax_common::has_menu_item_child(element); }

// Every child is checked and the last matching window wins; the result is null when no child
// window holds menu items.
ax::Element ax_copy_open_popup(const ax::Element& app) {
  ax::Element found;
  for (auto& child : ax_common::children(app).value_or(std::vector<ax::Element>{}))
    if (ax_common::role(child) == "AXWindow" && ax_has_menu_item_child(child)) found = child;
  return found;
}

// The background task is not awaited and may still be running when this returns. The click happens
// at most once: at the first poll whose count reaches kClickAt, and only when that poll found no
// popup.
ax::Element ax_copy_open_popup_for_trigger(const ax::Element& app, const ax::Element& trigger,
                                           std::int32_t timeout_ms) {
  // Example: a timeout_ms of 0 or -5 gives 1500; 300 stays 300.
  const std::int32_t limit = timeout_ms < 1 ? kDefaultLimit : timeout_ms;
  // The opening action can block for as long as the application takes to show the menu, so it
  // goes to a background task while this thread polls (and clicks when it takes too long).
  platform::dispatch::async_global(platform::dispatch::Qos::UserInteractive, [trigger] {
    ax::set_messaging_timeout(trigger, kTriggerTimeout);
    ax::perform_action(trigger, "AXShowMenu");
  });
  bool clicked = false;
  ax::Element window;
  ax_common::poll_counted(
      limit, kPollMs,
      [&](std::int64_t count) {
        window = ax_copy_open_popup(app);
        if (window) return true;
        if (!clicked && count >= kClickAt) {
          clicked = true;
          click_centre_of(trigger);
        }
        return false;
      },
      [] { platform::clock::sleep_ms(kPollMs); });
  return window;
}

ax::Element ax_copy_submenu_window(const ax::Element& item) {
  for (auto& child : ax_common::children(item).value_or(std::vector<ax::Element>{}))
    if (ax_common::role(child) == "AXWindow" && ax_has_menu_item_child(child)) return child;
  return nullptr;
}

// Checked when the mark character is non-empty, or else when AXValue contains a ✓ check mark.
bool ax_menu_item_checked(const ax::Element& item) {
  if (auto mark = ax::copy_string(item, "AXMenuItemMarkChar"); mark && !mark->empty()) return true;
  if (auto value = ax::copy_string(item, "AXValue"); value && value->find("\u2713") != std::string::npos) return true;
  return false;
}

// Only AXMenuItem children are compared, by cleaned title. Before the last level, an item without
// a submenu window is pressed to open one, and the submenu is then polled for. If that submenu
// does not lead to the rest of the path, the next item with the same title is tried. At the last
// level the result is true whether or not the mode allowed the press.
bool ax_popup_press_path(const ax::Element& menu, TitlePath path, std::int32_t level, std::int32_t mode) {
  const char* wanted = path[level];
  if (!wanted) return false;
  auto kids = ax_common::children(menu);
  if (!kids) return false;
  const bool last = path[level + 1] == nullptr;
  for (auto& item : *kids) {
    if (ax_common::role(item) != "AXMenuItem") continue;
    auto title = ax::copy_string(item, "AXTitle");
    if (!title || clean_title(*title) != wanted) continue;
    if (!last) {
      auto submenu = ax_copy_submenu_window(item);
      if (!submenu) {
        ax::perform_action(item, "AXPress");
        for (int i = 0; i < kSubmenuPolls && !submenu; ++i) {
          submenu = ax_copy_submenu_window(item);
          if (!submenu) platform::clock::sleep_ms(kPollMs);
        }
      }
      if (submenu && ax_popup_press_path(submenu, path, level + 1, mode)) return true;
      continue;
    }
    const bool checked = ax_menu_item_checked(item);
    // Mode 1 skips a checked item and mode 2 an unchecked one; mode 0, or any other value,
    // presses.
    if (!((mode == 1 && checked) || (mode == 2 && !checked))) ax::perform_action(item, "AXPress");
    return true;
  }
  return false;
}

// Posts key code 53 down and then up, straight to the process, with modifier flags cleared.
void ax_send_escape(std::int32_t pid) {
  for (bool down : {true, false}) {
    if (auto e = ev::create_keyboard_event(53, down)) {
      e->flags = 0;
      ev::post_to_pid(pid, *e);
    }
  }
}

void forget_trigger_cache() noexcept {
  ElementCache& cache = trigger_cache();
  std::lock_guard lock(cache.mutex());
  cache.clear();
}

}  // namespace keywren::bridge::popup

extern "C" bool ax_popup_select_by_id(const char* bundle_id, const char* trigger_id, const char* value, TitlePath path,
                                      int32_t mode, int32_t timeout_ms) {
  namespace popup = keywren::bridge::popup;
  namespace ax = keywren::platform::ax;
  using keywren::bridge::ax_common::print;
  return c_boundary(false, [&] {
    // Up to the trigger lookup, failures return false without printing.
    if (!trigger_id || !path || !path[0]) return false;
    auto running = keywren::bridge::ax_common::first_running(bundle_id);
    if (!running || running->pid < 1) return false;
    auto app = ax::application_element(running->pid);
    if (!app) return false;
    ax::set_messaging_timeout(app, popup::kAppTimeout);

    const bool with_value = popup::wants_value(value);
    auto trigger = popup::ax_copy_cached_trigger(app, trigger_id, with_value ? value : nullptr);
    if (!trigger) {
      std::string line = "ax_popup_select_by_id: trigger '";
      line += trigger_id;
      line += "'";
      if (with_value) {
        line += " (value=\"";
        line += value;
        line += "\")";
      }
      line += " not found\n";
      print(line);
      return false;
    }
    auto menu = popup::ax_copy_open_popup_for_trigger(app, trigger, timeout_ms);
    // The trigger reference is released once the popup is open or the wait has failed; the
    // background task holds its own copy.
    trigger.reset();
    if (!menu) {
      print("ax_popup_select_by_id: popup did not appear\n");
      return false;
    }
    if (popup::ax_popup_press_path(menu, path, 0, mode)) {
      menu.reset();
      // Pressing usually closes the popup; one left open (say, by a press the mode forbade)
      // would swallow the next keys, so it goes.
      if (popup::ax_copy_open_popup(app)) {
        // Waits 10 ms for the popup to close by itself. Only a popup still open after that gets
        // AXCancel and an Escape key.
        keywren::platform::clock::sleep_ms(10);
        if (auto still = popup::ax_copy_open_popup(app)) {
          ax::perform_action(still, "AXCancel");
          popup::ax_send_escape(running->pid);
        }
      }
      return true;
    }
    print("ax_popup_select_by_id: path not found; dismissing\n");
    // Lists the titles of the opened menu's top-level items only, without searching submenus. An
    // item whose title cannot be read shows as "".
    if (auto items = keywren::bridge::ax_common::children(menu)) {
      std::string line = "  opened menu items:";
      for (auto& item : *items) {
        if (keywren::bridge::ax_common::role(item) != "AXMenuItem") continue;
        line += " \"";
        line += ax::copy_string(item, "AXTitle").value_or("");
        line += "\"";
      }
      line += "\n";
      print(line);
    }
    ax::perform_action(menu, "AXCancel");
    return false;
  });
}
