// Menu-bar items over the platform's Accessibility and workspace services.
#include "macos/platform_bridge/menu_bar.h"

#include <optional>
#include <string>

#include "macos/platform_bridge/ax_cache.hpp"
#include "macos/platform_bridge/ax_common.hpp"
#include "macos/platform_bridge/c_boundary.hpp"
#include "macos/platform_bridge/menu_bar_internal.hpp"

using keywren::bridge::c_boundary;

namespace keywren::bridge::menu_bar {
namespace {

namespace ax = ::keywren::platform::ax;
using ax_common::arg;

constexpr float kItemTimeout = 0.3f;
// Joins the bundle id and the titles into one cache key: bundle "com.x" with path {"File", "Save"}
// gives "com.x", separator, "File", separator, "Save".
constexpr char kUnitSeparator = '\x1f';

// Created on first use and shared by every thread; each read or change goes through its mutex.
ElementCache& menu_cache() {
  static ElementCache cache;
  return cache;
}

// The first child whose title equals `title` exactly; later equal titles are never tried.
ax::Element child_titled(const ax::Element& element, const char* title) {
  auto kids = ax_common::children(element);
  if (!kids) return nullptr;
  for (auto& child : *kids)
    if (auto t = ax::copy_string(child, "AXTitle"); t && *t == title) return child;
  return nullptr;
}

// A missing process, or a pid of -1, counts as not running.
std::optional<std::int32_t> pid_for(const std::optional<platform::workspace::RunningApp>& app) {
  if (!app || app->pid == -1) return std::nullopt;
  return app->pid;
}

ax::Element menu_bar_of(std::int32_t pid) {
  auto app = ax::application_element(pid);
  if (!app) return nullptr;
  return ax::copy_element(app, "AXMenuBar");
}

std::optional<std::int32_t> frontmost_pid() {
  auto front = platform::workspace::frontmost_application();
  if (!front || front->pid == -1) return std::nullopt;
  return front->pid;
}

bool empty_path(TitlePath path) { return !path || !path[0]; }

}  // namespace

// At each level the first child titled path[level] is taken. When the next entry is null, that
// item is the result; otherwise the walk goes on in the item's first child, its menu. Example:
// {"File", "Export", "PDF", null} from level 0 goes bar, File, File's menu, Export, Export's menu,
// PDF. A missing title, or an item without children, gives null.
ax::Element ax_copy_menu_item(const ax::Element& element, TitlePath path, std::int32_t level) {
  ax::Element menu = element;
  for (;; ++level) {
    if (!path[level]) return nullptr;
    auto item = child_titled(menu, path[level]);
    if (!item) return nullptr;
    if (!path[level + 1]) return item;
    auto kids = ax_common::children(item);
    if (!kids || kids->empty()) return nullptr;
    menu = kids->front();
  }
}

// A missing AXEnabled counts as disabled, so nothing is pressed. The result is the enabled state,
// not whether the press succeeded.
bool find_and_press(const ax::Element& element, TitlePath path, std::int32_t level) {
  auto item = ax_copy_menu_item(element, path, level);
  if (!item) return false;
  const bool enabled = ax::copy_bool(item, "AXEnabled").value_or(false);
  if (enabled) ax::perform_action(item, "AXPress");
  return enabled;
}

// True only when the item is found and AXMenuItemMarkChar reads a non-empty string; AXEnabled is
// not read.
bool find_menu_enabled(const ax::Element& element, TitlePath path, std::int32_t level) {
  auto item = ax_copy_menu_item(element, path, level);
  if (!item) return false;
  auto mark = ax::copy_string(item, "AXMenuItemMarkChar");
  return mark && !mark->empty();
}

// A cached item is reused while it still answers an AXRole read. Otherwise it is dropped and the
// path is walked again from the menu bar.
ax::Element ax_copy_cached_menu_item(const char* bundle_id, TitlePath path) {
  std::string key(arg(bundle_id));
  for (std::int32_t i = 0; path[i]; ++i) {
    key += kUnitSeparator;
    key += path[i];
  }
  // The pid is looked up before the cache, so an application that is not running gives null
  // without touching the cache.
  auto pid = pid_for(ax_common::first_running(bundle_id));
  if (!pid) return nullptr;
  // The lock covers only reading and updating the map: an Accessibility call on a hung
  // application can take seconds, and must not hold up the clicks of every other one.
  ElementCache& cache = menu_cache();
  ax::Element cached;
  {
    std::lock_guard lock(cache.mutex());
    cached = cache.find(*pid, key);
  }
  if (cached) {
    if (ax::copy_string(cached, "AXRole")) return cached;
    std::lock_guard lock(cache.mutex());
    // Another thread may have stored a fresh one meanwhile; only the stale one goes.
    if (cache.find(*pid, key) == cached) cache.erase(*pid, key);
  }
  auto bar = menu_bar_of(*pid);
  if (!bar) return nullptr;
  auto item = ax_copy_menu_item(bar, path, 0);
  if (!item) return nullptr;
  // Set before storing, so every later call through the cached item is bounded by kItemTimeout.
  ax::set_messaging_timeout(item, kItemTimeout);
  std::lock_guard lock(cache.mutex());
  // Each store first drops the entries of processes that have gone.
  cache.drop_gone_processes();
  cache.store(*pid, key, item);
  return item;
}

void forget_menu_cache() noexcept {
  ElementCache& cache = menu_cache();
  std::lock_guard lock(cache.mutex());
  cache.clear();
}

std::size_t menu_cache_size() noexcept {
  ElementCache& cache = menu_cache();
  std::lock_guard lock(cache.mutex());
  return cache.size();
}

}  // namespace keywren::bridge::menu_bar

namespace mb = keywren::bridge::menu_bar;
namespace ax = keywren::platform::ax;

// The same enabled rule as find_and_press, applied to the item from the cache instead of a fresh
// walk.
extern "C" bool click_menu_item_for_app(const char* bundle_id, TitlePath path) {
  return c_boundary(false, [&] {
    if (mb::empty_path(path)) return false;
    auto item = mb::ax_copy_cached_menu_item(bundle_id, path);
    if (!item) return false;
    const bool enabled = ax::copy_bool(item, "AXEnabled").value_or(false);
    if (enabled) ax::perform_action(item, "AXPress");
    return enabled;
  });
}

extern "C" bool click_menu_item(TitlePath path) {
  return c_boundary(false, [&] {
    if (mb::empty_path(path)) return false;
    auto pid = mb::frontmost_pid();
    if (!pid) return false;
    auto bar = mb::menu_bar_of(*pid);
    return bar && mb::find_and_press(bar, path, 0);
  });
}

// Not cached: each call walks the menu bar again.
extern "C" bool menu_item_checked_for_app(const char* bundle_id, TitlePath path) {
  return c_boundary(false, [&] {
    if (mb::empty_path(path)) return false;
    auto pid = mb::pid_for(keywren::bridge::ax_common::first_running(bundle_id));
    if (!pid) return false;
    auto bar = mb::menu_bar_of(*pid);
    return bar && mb::find_menu_enabled(bar, path, 0);
  });
}

extern "C" bool menu_item_checked(TitlePath path) {
  return c_boundary(false, [&] {
    if (mb::empty_path(path)) return false;
    auto pid = mb::frontmost_pid();
    if (!pid) return false;
    auto bar = mb::menu_bar_of(*pid);
    return bar && mb::find_menu_enabled(bar, path, 0);
  });
}

// Nothing is read from the found item, so a disabled item also counts.
extern "C" bool menu_item_exists_for_app(const char* bundle_id, TitlePath path) {
  return c_boundary(false, [&] {
    if (mb::empty_path(path)) return false;
    auto pid = mb::pid_for(keywren::bridge::ax_common::first_running(bundle_id));
    if (!pid) return false;
    auto bar = mb::menu_bar_of(*pid);
    return bar && mb::ax_copy_menu_item(bar, path, 0) != nullptr;
  });
}
