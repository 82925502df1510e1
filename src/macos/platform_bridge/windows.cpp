// Windows, buttons, checkboxes and waits over the platform's Accessibility, workspace, event
// and clock services.
#include "macos/platform_bridge/windows.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "macos/platform_bridge/ax_common.hpp"
#include "macos/platform_bridge/c_boundary.hpp"
#include "platform/clock.hpp"
#include "platform/events.hpp"

using keywren::bridge::c_boundary;

namespace keywren::bridge::windows {
namespace {

namespace ax = ::keywren::platform::ax;
namespace ev = ::keywren::platform::events;
using ax_common::arg;
using ax_common::print;

// Each unsuccessful poll sleeps this fixed 10 ms whatever the step, so a wait's limit counts
// steps, not milliseconds.
constexpr std::int64_t kWaitSleepMs = 10;

// `pid` is kept so waitForFocus can compare it with the frontmost application, and `app` is the
// root that every window lookup starts from.
struct Target {
  std::int32_t pid;
  ax::Element app;
};

// The application's first running instance and a fresh element of it.
std::optional<Target> target(const char* bundle_id) {
  auto running = ax_common::first_running(bundle_id);
  // A pid of -1 is treated as no running process, just like no instance at all.
  if (!running || running->pid == -1) return std::nullopt;
  auto app = ax::application_element(running->pid);
  if (!app) return std::nullopt;
  return Target{running->pid, std::move(app)};
}

// Yields nullopt when the windows attribute cannot be read, but an empty vector when there are no
// windows. The waits fold both into "no windows" for that poll via value_or.
std::optional<std::vector<ax::Element>> windows_of(const ax::Element& app) {
  return ax::copy_elements(app, "AXWindows");
}

// A window or element with no readable title never matches, not even an empty `title`.
bool title_is(const ax::Element& e, std::string_view title) {
  auto t = ax::copy_string(e, "AXTitle");
  return t && *t == title;
}

bool title_contains(const ax::Element& e, std::string_view part) {
  auto t = ax::copy_string(e, "AXTitle");
  return t && t->find(part) != std::string::npos;
}

// The match is the first one in AXWindows order; a null element means none matched, which callers
// test with `if (!w)`.
ax::Element first_window_titled(const std::vector<ax::Element>& windows, std::string_view title) {
  for (auto& w : windows)
    if (title_is(w, title)) return w;
  return nullptr;
}

// Polls until `poll` answers true or the count reaches the limit.
template <class Poll>
bool wait(std::int32_t limit, std::int32_t step, Poll&& poll) {
  return ax_common::poll_counted(limit, step, poll, [] { platform::clock::sleep_ms(kWaitSleepMs); });
}

// Polls every 50 until what `present()` looks for has been seen and is gone. One never seen
// counts as gone once the count passes `unseen_until` (never, when negative): it may have come
// and gone between polls.
template <class Present>
bool wait_until_gone(std::int32_t limit, std::int64_t unseen_until, Present&& present) {
  bool seen = false;
  // `seen` lives outside the poll lambda, so a sighting on one poll carries over to every later
  // poll of the same wait.
  return wait(limit, 50, [&](std::int64_t count) {
    if (present()) {
      seen = true;
      return false;
    }
    // Success needs `present()` to be false on this poll; a sighting then an absence ends the
    // wait, even if the thing comes back afterwards.
    return seen || (unseen_until >= 0 && count > unseen_until);
  });
}

}  // namespace

// Both searches walk another application's tree, which may be arbitrarily deep: an explicit
// stack, depth first, parent before children, children in array order.
bool findAndPressButton(const ax::Element& element, std::string_view title) {
  // Children are pushed in reverse below, so the first child is popped next. For example, kids [A,
  // B] push B then A, and A's whole subtree is searched before B.
  std::vector<ax::Element> pending{element};
  while (!pending.empty()) {
    ax::Element current = std::move(pending.back());
    pending.pop_back();
    if (ax_common::role(current) == "AXButton") {
      if (auto t = ax::copy_string(current, "AXTitle")) {
        // Every titled button met is logged, including the ones that do not match, until the match
        // is pressed.
        print("[pressButton] found button: '" + *t + "'\n");
        if (*t == title) {
          ax::perform_action(current, "AXPress");
          return true;
        }
      } else if (auto d = ax::copy_string(current, "AXDescription")) {
        print("[pressButton] button with no title, desc: '" + *d + "'\n");
      } else {
        print("[pressButton] button with no title and no description\n");
      }
    }
    auto kids = ax_common::children(current);
    // An element whose children cannot be read is treated as a leaf; the walk goes on with the
    // rest of the stack.
    if (!kids) continue;
    for (auto it = kids->rbegin(); it != kids->rend(); ++it) pending.push_back(std::move(*it));
  }
  return false;
}

ax::Element findCheckbox(const ax::Element& element, std::string_view title) {
  std::vector<ax::Element> pending{element};
  while (!pending.empty()) {
    ax::Element current = std::move(pending.back());
    pending.pop_back();
    // Both role and exact title must match; the first such checkbox in walk order is returned
    // without looking further.
    if (ax_common::role(current) == "AXCheckBox" && title_is(current, title)) return current;
    auto kids = ax_common::children(current);
    if (!kids) continue;
    for (auto it = kids->rbegin(); it != kids->rend(); ++it) pending.push_back(std::move(*it));
  }
  return nullptr;
}

}  // namespace keywren::bridge::windows

namespace win = keywren::bridge::windows;
namespace ax = keywren::platform::ax;
using keywren::bridge::ax_common::arg;
using keywren::bridge::ax_common::print;

extern "C" void pressButton(const char* bundle_id, const char* window_title, const char* button_title) {
  c_boundary([&] {
    auto t = win::target(bundle_id);
    if (!t) return;
    auto windows = win::windows_of(t->app);
    if (!windows) return;
    const std::string_view wanted = arg(window_title);
    const std::string button(arg(button_title));
    // An empty window title means only the first listed window is searched; other windows are
    // never tried.
    if (wanted.empty()) {
      if (windows->empty()) return;
      bool pressed = win::findAndPressButton(windows->front(), button);
      print("[pressButton] first window, button '" + button + "' " + (pressed ? "PRESSED" : "NOT FOUND") + "\n");
      return;
    }
    // Windows without a readable title are skipped. Only the first window with an exactly equal
    // title is searched, and later windows with the same title are not tried even when the button
    // is missing there.
    for (auto& w : *windows) {
      auto title = ax::copy_string(w, "AXTitle");
      if (!title) continue;
      print("[pressButton] window: '" + *title + "' (looking for '" + std::string(wanted) + "')\n");
      if (*title != wanted) continue;
      bool pressed = win::findAndPressButton(w, button);
      print("[pressButton] button '" + button + "' " + (pressed ? "PRESSED" : "NOT FOUND") + "\n");
      return;
    }
  });
}

extern "C" void setCheckbox(const char* bundle_id, const char* window_title, const char* checkbox_title, bool on) {
  c_boundary([&] {
    auto t = win::target(bundle_id);
    if (!t) return;
    auto windows = win::windows_of(t->app);
    if (!windows) return;
    auto w = win::first_window_titled(*windows, arg(window_title));
    if (!w) return;
    auto box = win::findCheckbox(w, arg(checkbox_title));
    if (!box) return;
    // A mixed state (2) counts as on.
    auto value = ax::copy_number(box, "AXValue");
    if (!value) return;
    // The number is truncated to an integer before testing, so 1 and 2 both read as on, and only 0
    // reads as off.
    const bool state = static_cast<std::int32_t>(*value) != 0;
    // Pressing flips the box, so nothing is done when the state already equals `on`.
    if (state != on) ax::perform_action(box, "AXPress");
  });
}

extern "C" bool focusWindow(const char* bundle_id, const char* title_part) {
  return c_boundary(false, [&] {
    auto t = win::target(bundle_id);
    if (!t) return false;
    auto windows = win::windows_of(t->app);
    if (!windows) return false;
    for (auto& w : *windows) {
      if (!win::title_contains(w, arg(title_part))) continue;
      ax::perform_action(w, "AXRaise");
      // The same window becomes both the main and the focused window, after it has been raised.
      ax::set_attribute(t->app, "AXMainWindow", ax::Value{w});
      ax::set_attribute(t->app, "AXFocusedWindow", ax::Value{w});
      return true;
    }
    return false;
  });
}

extern "C" void closeWindow(const char* bundle_id, const char* window_title) {
  c_boundary([&] {
    auto t = win::target(bundle_id);
    if (!t) return;
    auto windows = win::windows_of(t->app);
    if (!windows) return;
    auto w = win::first_window_titled(*windows, arg(window_title));
    if (!w) return;
    if (auto close = ax::copy_element(w, "AXCloseButton")) ax::perform_action(close, "AXPress");
  });
}

extern "C" bool waitForFocus(const char* bundle_id, int32_t limit) {
  return c_boundary(false, [&] {
    auto t = win::target(bundle_id);
    if (!t) return false;
    // The pid is fixed at the first lookup, so a relaunched instance with a new pid never
    // satisfies the wait.
    return win::wait(limit, 10, [&](std::int64_t) {
      auto front = keywren::platform::workspace::frontmost_application();
      return front && front->pid == t->pid;
    });
  });
}

extern "C" bool waitForWindow(const char* bundle_id, const char* title_part, int32_t limit) {
  return c_boundary(false, [&] {
    auto t = win::target(bundle_id);
    if (!t) return false;
    const std::string part(arg(title_part));
    return win::wait(limit, 50, [&](std::int64_t) {
      // The window list is fetched again on every poll, so windows that open during the wait are
      // seen.
      for (auto& w : win::windows_of(t->app).value_or(std::vector<ax::Element>{}))
        if (win::title_contains(w, part)) return true;
      return false;
    });
  });
}

extern "C" bool waitForDialogToClose(const char* bundle_id, int32_t limit) {
  return c_boundary(false, [&] {
    auto t = win::target(bundle_id);
    if (!t) return false;
    // With -1, a dialog that is never seen never counts as gone, so this returns true only after a
    // dialog has appeared and then vanished; otherwise it runs to the limit.
    return win::wait_until_gone(limit, -1, [&] {
      bool dialog = false;
      for (auto& w : win::windows_of(t->app).value_or(std::vector<ax::Element>{}))
        if (ax::copy_string(w, "AXSubrole") == std::string_view("AXDialog")) dialog = true;
      return dialog;
    });
  });
}

extern "C" bool waitForElementToClose(const char* bundle_id, const char* description_part, int32_t limit) {
  return c_boundary(false, [&] {
    auto t = win::target(bundle_id);
    if (!t) return false;
    const std::string part(arg(description_part));
    // Never seen: give it five polls.
    return win::wait_until_gone(limit, 199, [&] {
      bool present = false;
      for (auto& w : win::windows_of(t->app).value_or(std::vector<ax::Element>{})) {
        // Only direct children of each window are examined; deeper descendants are never checked.
        for (auto& child : keywren::bridge::ax_common::children(w).value_or(std::vector<ax::Element>{})) {
          auto d = ax::copy_string(child, "AXDescription");
          // This is a substring test, so an empty `description_part` matches any child that has a
          // readable description.
          if (d && d->find(part) != std::string::npos) present = true;
        }
      }
      return present;
    });
  });
}

extern "C" void mouseClick(void) {
  namespace ev = keywren::platform::events;
  c_boundary([&] {
    auto here = ev::create_event();
    // The location comes from a freshly created event; when that cannot be made, the cursor
    // location is read instead.
    const keywren::platform::Point where = here ? here->location : ev::cursor_location();
    // Down then up are posted at the same point to the HID stream; if one event cannot be created,
    // the other is still posted.
    for (auto type : {ev::EventType::LeftMouseDown, ev::EventType::LeftMouseUp})
      if (auto e = ev::create_mouse_event(type, where, ev::MouseButton::Left)) ev::post(ev::Stream::Hid, *e);
  });
}
