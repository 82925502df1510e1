// Accessibility diagnostics over the platform's Accessibility, workspace, event and clock
// services. Every value is formatted within a fixed limit, so a long title prints as nothing
// rather than growing the line without bound.
#include "macos/platform_bridge/ax_diagnostics.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "macos/platform_bridge/ax_common.hpp"
#include "macos/platform_bridge/c_boundary.hpp"
#include "macos/platform_bridge/popup_internal.hpp"
#include "platform/clock.hpp"
#include "platform/events.hpp"
#include "platform/workspace.hpp"

using keywren::bridge::c_boundary;

namespace keywren::bridge::diagnostics {
namespace {

namespace ax = ::keywren::platform::ax;
using ax_common::arg;
using ax_common::print;
using ax_common::whole;

// Byte limits that include the terminating zero, as cf_value_to_buf and text_within count them.
constexpr std::size_t kShortText = 128;  // role, subrole, identifier
constexpr std::size_t kLongText = 256;   // title, description, value
constexpr std::size_t kActionName = 64;

// One attribute value as text within `size` bytes (terminating zero included): text as it is
// ("" when it does not fit), a boolean as true/false, a number with %g, anything else "".
std::string cf_value_to_buf(const ax::AxResult<ax::Value>& value, std::size_t size) {
  // An absent or failed read, or a zero limit, gives "".
  if (!value || size == 0) return {};
  // Text that does not fit is dropped whole, never shortened.
  if (auto s = std::get_if<std::string>(&*value)) return s->size() + 1 > size ? std::string() : *s;
  if (auto b = std::get_if<bool>(&*value)) {
    std::string_view t = *b ? "true" : "false";
    return t.size() + 1 > size ? std::string() : std::string(t);
  }
  if (auto n = std::get_if<double>(&*value)) {
    // Unlike text, a number is cut by snprintf to size-1 characters rather than dropped: a limit
    // of 4 turns 12345 into "123".
    std::vector<char> buf(size);
    std::snprintf(buf.data(), size, "%g", *n);
    return buf.data();
  }
  return {};
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// One line for the element and each element below it, depth first, parent before children.
// The tree belongs to another application and may be arbitrarily deep: an explicit stack.
void ax_dump_node(const ax::Element& element, std::int32_t depth, std::int32_t max_depth, bool show_actions) {
  // Read in one batch. The code below goes by index: 0 to 5 are texts, 6 and 7 are position and
  // size, and 8 is the children.
  static constexpr std::string_view kNames[] = {"AXRole",  "AXSubrole",  "AXTitle", "AXDescription", "AXIdentifier",
                                                "AXValue", "AXPosition", "AXSize",  "AXChildren"};
  struct Pending {
    ax::Element element;
    std::int32_t depth;
  };
  std::vector<Pending> pending{{element, depth}};
  while (!pending.empty()) {
    // Moved out before pop_back, because the pop destroys the slot.
    Pending current = std::move(pending.back());
    pending.pop_back();
    auto values = ax::copy_attributes(current.element, kNames);
    // An element whose attributes cannot all be read is skipped together with everything below it,
    // since its children are never pushed.
    if (!values || values->size() != std::size(kNames)) continue;
    auto& v = *values;
    const std::string role = cf_value_to_buf(v[0], kShortText);
    const std::string subrole = cf_value_to_buf(v[1], kShortText);
    const std::string title = cf_value_to_buf(v[2], kLongText);
    const std::string desc = cf_value_to_buf(v[3], kLongText);
    const std::string id = cf_value_to_buf(v[4], kShortText);
    const std::string val = cf_value_to_buf(v[5], kLongText);

    std::string line;
    // Two spaces per level, so an element at depth 2 starts with four spaces.
    for (std::int32_t i = 0; i < current.depth; ++i) line += "  ";
    // "?" stands in when the role is unreadable or longer than 127 bytes, so every line starts
    // with a word.
    line += role.empty() ? "?" : role;
    if (!subrole.empty()) line += "/" + subrole;
    if (!title.empty()) line += " " + quoted(title);
    if (!desc.empty()) line += " desc=" + quoted(desc);
    if (!id.empty()) line += " id=" + id;
    if (!val.empty()) line += " val=" + quoted(val);
    // The position is printed only when it reads as a point. A missing or unreadable size then
    // prints as 0x0 instead of hiding the position.
    if (v[6])
      if (auto pos = std::get_if<platform::Point>(&*v[6])) {
        platform::Size size{};
        if (v[7])
          if (auto s = std::get_if<platform::Size>(&*v[7])) size = *s;
        line += " @(" + whole(pos->x) + "," + whole(pos->y) + ") " + whole(size.width) + "x" + whole(size.height);
      }
    if (show_actions) {
      // Action names are a separate read for each element, made only when asked for.
      if (auto names = ax::copy_action_names(current.element); names && !names->empty()) {
        line += "  actions:";
        // A name of 64 bytes or more prints as an empty word, which leaves a double space.
        for (auto& n : *names) line += " " + (n.size() + 1 > kActionName ? std::string() : n);
      }
    }
    line += "\n";
    print(line);

    // With max_depth 1, the application and its direct children print, but the children of an
    // element at depth 1 are never pushed.
    if (max_depth < 0 || current.depth < max_depth)
      if (v[8])
        if (auto kids = std::get_if<std::vector<ax::Element>>(&*v[8]))
          for (auto it = kids->rbegin(); it != kids->rend(); ++it)
            pending.push_back({std::move(*it), current.depth + 1});
  }
}

// The items of a popup and of its open submenus, depth first; an explicit stack, as submenus
// can nest as deep as the application likes.
void ax_dump_popup_tree(const ax::Element& window, std::int32_t depth) {
  struct Level {
    std::vector<ax::Element> items;
    std::size_t next;
    std::int32_t depth;
  };
  std::vector<Level> levels;
  // Nothing at all prints when the window's children cannot be read.
  if (auto items = ax_common::children(window)) levels.push_back({std::move(*items), 0, depth});
  while (!levels.empty()) {
    // `next` tracks progress within each level; a level is popped once all its items have been
    // visited.
    Level& level = levels.back();
    if (level.next == level.items.size()) {
      levels.pop_back();
      continue;
    }
    // The item is copied and the counter advanced before any push below, because push_back may
    // reallocate `levels` and leave `level` dangling.
    ax::Element item = level.items[level.next++];
    // The depth is saved now for the same reason: `level` must not be read after a push.
    const std::int32_t item_depth = level.depth;
    // Children with any other role print no line and are not searched for submenus.
    if (ax_common::role(item) != "AXMenuItem") continue;
    auto raw = ax::copy_string(item, "AXTitle");
    const std::string title = raw ? popup::clean_title(*raw) : std::string();
    std::string line;
    for (std::int32_t i = 0; i < item_depth; ++i) line += "  ";
    line += popup::ax_menu_item_checked(item) ? "[x] " : "- ";
    line += title.empty() ? "(separator)" : title;
    line += "\n";
    print(line);
    // Only the first child that is an AXWindow and passes popup::ax_has_menu_item_child is taken.
    // It is pushed on top, so its items print right after their parent item and before the
    // parent's next sibling.
    for (auto& child : ax_common::children(item).value_or(std::vector<ax::Element>{})) {
      if (ax_common::role(child) == "AXWindow" && popup::ax_has_menu_item_child(child)) {
        // `level` may move when a level is pushed.
        if (auto sub = ax_common::children(child)) levels.push_back({std::move(*sub), 0, item_depth + 1});
        break;
      }
    }
  }
}

}  // namespace
}  // namespace keywren::bridge::diagnostics

namespace diag = keywren::bridge::diagnostics;
namespace ax = keywren::platform::ax;
namespace ev = keywren::platform::events;
using keywren::bridge::ax_common::arg;
using keywren::bridge::ax_common::print;
using keywren::bridge::ax_common::whole;

extern "C" void debug_focused_ui_element(void) {
  c_boundary([&] {
    auto front = keywren::platform::workspace::frontmost_application();
    if (!front) {
      print("No frontmost app\n");
      return;
    }
    auto app = ax::application_element(front->pid);
    if (!app) {
      print("No AX app ref\n");
      return;
    }
    auto focused = ax::copy_element(app, "AXFocusedUIElement");
    if (!focused) {
      print("No focused element\n");
      return;
    }
    using keywren::bridge::ax_common::text_within;
    std::string out;
    // Each field is read within 256 bytes; a value that is missing or too long leaves the label
    // followed by nothing.
    out += "  role: " + text_within(focused, "AXRole", diag::kLongText) + "\n";
    out += "  subrole: " + text_within(focused, "AXSubrole", diag::kLongText) + "\n";
    out += "  title: " + text_within(focused, "AXTitle", diag::kLongText) + "\n";
    out += "  description: " + text_within(focused, "AXDescription", diag::kLongText) + "\n";
    // The four lines go out in one print, so they stay together under the standard-error lock.
    print(out);
  });
}

extern "C" void ax_dump_tree(const char* bundle_id, int32_t max_depth, int32_t delay_ms, bool show_actions) {
  c_boundary([&] {
    // The sleep comes before the application is looked up, so the tree shows the state after the
    // delay. Zero or a negative delay means no sleep.
    if (delay_ms >= 1) keywren::platform::clock::sleep_ms(delay_ms);
    auto running = keywren::bridge::ax_common::first_running(bundle_id);
    // A pid below 1 counts the same as no running instance.
    if (!running || running->pid < 1) {
      print("ax_dump_tree: no pid for " + std::string(arg(bundle_id)) + "\n");
      return;
    }
    auto app = ax::application_element(running->pid);
    if (!app) {
      print("ax_dump_tree: no AX app ref\n");
      return;
    }
    ax::set_messaging_timeout(app, 0.5f);
    print("=== AX tree: " + std::string(arg(bundle_id)) + " (pid " + std::to_string(running->pid) + ") ===\n");
    // The walk starts at the application element at depth 0, so the application itself is the
    // first, unindented line.
    diag::ax_dump_node(app, 0, max_depth, show_actions);
    print("=== end AX tree ===\n");
  });
}

extern "C" bool ax_find_by_id(const char* bundle_id, const char* identifier) {
  return c_boundary(false, [&] {
    auto running = keywren::bridge::ax_common::first_running(bundle_id);
    if (!running || running->pid < 1) return false;
    auto app = ax::application_element(running->pid);
    if (!app) return false;
    ax::set_messaging_timeout(app, 0.3f);
    // Copied into a std::string so that a zero-terminated pointer exists even when `identifier` is
    // null.
    const std::string id(arg(identifier));
    auto found = keywren::bridge::popup::ax_copy_element_by_id(app, id.c_str(), nullptr, false);
    if (!found) {
      print("ax_find_by_id: '" + id + "' not found\n");
      return false;
    }
    // Unlike the tree dump, these values are printed at any length; a missing role shows as "?".
    print("ax_find_by_id: '" + id + "' -> role=" + ax::copy_string(found, "AXRole").value_or("?") +
          " title=" + diag::quoted(ax::copy_string(found, "AXTitle").value_or("")) +
          " desc=" + diag::quoted(ax::copy_string(found, "AXDescription").value_or("")) + "\n");
    return true;
  });
}

extern "C" void ax_probe_mouse(void) {
  c_boundary([&] {
    auto here = ev::create_event();
    // Takes the location of a freshly created event when one can be made, otherwise the cursor
    // location from the events service.
    const keywren::platform::Point at = here ? here->location : ev::cursor_location();
    auto hit = ax::copy_element_at_position(ax::system_wide_element(), at);
    // A failed hit test and a successful one that gives a null element both count as nothing
    // there; the error printed is 0 in the second case.
    if (!hit || !*hit) {
      const auto err = hit ? 0 : static_cast<std::int32_t>(hit.error());
      print("ax_probe_mouse: nothing at (" + whole(at.x) + "," + whole(at.y) + ") err " + std::to_string(err) + "\n");
      return;
    }
    const auto& e = *hit;
    auto t = [&](std::string_view name) { return ax::copy_string(e, name).value_or(""); };
    std::string line = "ax_probe_mouse @(" + whole(at.x) + "," + whole(at.y) + "): role=" + t("AXRole") +
                       " sub=" + t("AXSubrole") + " id=" + t("AXIdentifier") + " title=" + diag::quoted(t("AXTitle")) +
                       " desc=" + diag::quoted(t("AXDescription"));
    if (auto names = ax::copy_action_names(e)) {
      line += "  actions:";
      // The action names here have no length limit, unlike the tree dump's 64-byte cut.
      for (auto& n : *names) line += " " + n;
    }
    line += "\n";
    print(line);
  });
}

extern "C" void ax_dump_popup_by_id(const char* bundle_id, const char* trigger_id, const char* value,
                                    int32_t timeout_ms) {
  namespace popup = keywren::bridge::popup;
  c_boundary([&] {
    auto running = keywren::bridge::ax_common::first_running(bundle_id);
    // Unlike ax_dump_tree, a missing application or application element prints nothing here.
    if (!running || running->pid < 1) return;
    auto app = ax::application_element(running->pid);
    if (!app) return;
    ax::set_messaging_timeout(app, 0.3f);
    const std::string id(arg(trigger_id));
    // An empty value is passed as null, so "" and null both mean a search by identifier alone.
    auto trigger = popup::ax_copy_cached_trigger(app, id.c_str(), value && *value ? value : nullptr);
    if (!trigger) {
      print("ax_dump_popup: trigger '" + id + "' not found\n");
      return;
    }
    auto menu = popup::ax_copy_open_popup_for_trigger(app, trigger, timeout_ms);
    // Released once the popup has been found; from here on only the popup element is used.
    trigger.reset();
    if (!menu) {
      print("ax_dump_popup: '" + id + "' popup did not appear\n");
      return;
    }
    print("=== popup id=" + id + " ===\n");
    diag::ax_dump_popup_tree(menu, 0);
    print("=== end popup id=" + id + " ===\n");
    // The popup is closed twice over: a cancel action on the menu element, whose result is not
    // checked, and then Escape sent to the process.
    ax::perform_action(menu, "AXCancel");
    popup::ax_send_escape(running->pid);
  });
}
