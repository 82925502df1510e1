// Menus, the status item, the pasteboard and the system log on the simulated desktop, and the
// desktop's reset.
#include "platform/app.hpp"
#include "platform/menu.hpp"
#include "platform/pasteboard.hpp"
#include "platform/sim/desktop.hpp"
#include "platform/sim/trace.hpp"
#include "platform/status_item.hpp"
#include "platform/system_log.hpp"

namespace keywren::platform {

namespace menu {

// Each call makes a new empty menu held by shared reference, so the status item, a pop-up and the
// caller all refer to the same object.
MenuRef create() { return std::make_shared<Menu>(); }

// The item is moved into a shared object that is both appended and returned, so a later set_state
// or set_title on the returned ref changes what the menu shows.
ItemRef add_item(const MenuRef& m, Item item) {
  auto ref = std::make_shared<Item>(std::move(item));
  m->items.push_back(ref);
  return ref;
}

// A separator is an ordinary item with only the separator flag set; click_status_item skips
// separators when matching titles, but choose_popup_item's indexes still count them.
ItemRef add_separator(const MenuRef& m) {
  Item item;
  item.separator = true;
  return add_item(m, std::move(item));
}

void set_state(Item& item, State state) { item.state = state; }
void set_title(Item& item, std::string title) { item.title = std::move(title); }
void set_alternate(Item& item, bool alternate, std::uint32_t modifier_mask) {
  item.alternate = alternate;
  item.modifier_mask = modifier_mask;
}

}  // namespace menu

namespace status_item {

// The desktop holds one status item, so creating another replaces the one sim::status_title and
// status_menu read. The trace runs after the lock is released.
StatusItem create() {
  Desktop& d = desktop();
  StatusItem item = std::make_shared<StatusItemObject>();
  {
    std::lock_guard lock(d.mu);
    d.status = item;
  }
  if (tracing()) trace("status item created");
  return item;
}

// Returns false, and leaves the symbol unchanged, when the item is null or
// set_missing_symbols(true) is in force. The second argument is not used. The trace line ends in "
// missing" when nothing was set.
bool set_symbol_image(const StatusItem& item, std::string_view symbol, std::string_view) {
  Desktop& d = desktop();
  bool set = false;
  {
    std::lock_guard lock(d.mu);
    if (item && !d.missing_symbols) {
      item->symbol = symbol;
      set = true;
    }
  }
  if (item && tracing()) trace("status item symbol " + quoted(symbol) + (set ? "" : " missing"));
  return set;
}

// A null item is ignored.
void set_title(const StatusItem& item, std::string_view title) {
  if (!item) return;
  {
    std::lock_guard lock(desktop().mu);
    item->title = title;
  }
  if (tracing()) trace("status item title " + quoted(title));
}

void set_menu(const StatusItem& item, menu::MenuRef m) {
  if (!item) return;
  std::string line;
  // The trace line lists non-separator titles in menu order, with "(alternate)" after alternates,
  // e.g. status menu set: "Open" "Open All"(alternate).
  if (tracing() && m) {
    // Menus are main-thread objects, read here on the thread that sets it.
    line = "status menu set:";
    for (auto& i : m->items) {
      if (i->separator) continue;
      line += " " + quoted(i->title);
      if (i->alternate) line += "(alternate)";
    }
  }
  {
    std::lock_guard lock(desktop().mu);
    item->menu = std::move(m);
  }
  trace(line);
}

}  // namespace status_item

namespace pasteboard {

// Returns the change count after this clear: from a fresh reset it returns 1. Clearing adds
// nothing to the history.
long clear_contents() {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  d.pasteboard.reset();
  return ++d.pasteboard_changes;
}

// Each call replaces the contents, appends to the history and bumps the change count; it always
// reports success.
bool set_string(std::string_view text) {
  Desktop& d = desktop();
  {
    std::lock_guard lock(d.mu);
    d.pasteboard = std::string(text);
    d.pasteboard_history.emplace_back(text);
    ++d.pasteboard_changes;
  }
  if (tracing()) trace("pasteboard set " + quoted(text));
  return true;
}

// Yields no value after clear_contents or a reset, and an empty string only if one was set.
std::optional<std::string> get_string() {
  std::lock_guard lock(desktop().mu);
  return desktop().pasteboard;
}

}  // namespace pasteboard

namespace system_log {

// Lines are kept in call order until sim::reset.
void write(std::string_view line) {
  {
    std::lock_guard lock(desktop().mu);
    desktop().system_log.emplace_back(line);
  }
  if (tracing()) trace("system log " + quoted(line));
}

}  // namespace system_log

namespace sim {

// Tracing is switched off before the lock is taken. App trees are killed while the app list still
// holds them, and the generation bump plus notify_all wakes any thread waiting on the desktop's
// condition variable once modal sessions are cleared. The rest restores defaults: pids start again
// at 1000, no app is frontmost (-1), and accessibility is trusted.
void reset() {
  set_trace(nullptr);
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  for (auto& a : d.apps) kill_tree(a->root);
  ++d.generation;
  d.modal_sessions.clear();
  d.cv.notify_all();
  d.virtual_clock = false;
  d.virtual_now = 0;
  d.timers.clear();
  d.hold_asleep = nullptr;
  d.main_queue.clear();
  d.terminate_requested = false;
  d.apps.clear();
  d.next_pid = 1000;
  d.frontmost = -1;
  d.global_timeout = 0;
  d.trusted = true;
  d.launched.clear();
  d.terminate_requests.clear();
  d.activations.clear();
  d.activation_options.clear();
  d.performed.clear();
  d.attributes_set.clear();
  d.click_targets.clear();
  d.volumes.clear();
  d.posted.clear();
  d.cursor = {};
  d.held_flags = 0;
  d.fail_events = d.fail_tap = d.fail_source = false;
  d.taps.clear();
  d.hotkey_handlers.clear();
  d.registrations.clear();
  d.held_hotkeys.clear();
  d.midi_clients.clear();
  d.midi_ports.clear();
  d.midi_sources.clear();
  d.midi_connections.clear();
  d.policy = app::ActivationPolicy::Regular;
  d.self_activations = d.self_hides = 0;
  d.status.reset();
  d.missing_symbols = false;
  d.last_popup_menu.reset();
  d.windows.clear();
  d.pasteboard.reset();
  d.pasteboard_changes = 0;
  d.pasteboard_history.clear();
  d.system_log.clear();
  d.scripts.clear();
  d.script_handler = nullptr;
  d.secret_dir.clear();
}

std::string status_title() {
  std::lock_guard lock(desktop().mu);
  return desktop().status ? desktop().status->title : std::string();
}

std::string status_symbol() {
  std::lock_guard lock(desktop().mu);
  return desktop().status ? desktop().status->symbol : std::string();
}

void set_missing_symbols(bool missing) {
  std::lock_guard lock(desktop().mu);
  desktop().missing_symbols = missing;
}

// The menu ref is copied under the lock and walked without it. Alternates never show by
// themselves: with Option held and kModOption in their mask, they replace the item shown just
// before them. E.g. [Quit, Quit Now (alternate, Option)] shows [Quit] normally and [Quit Now] with
// Option held. An alternate with nothing before it is dropped.
std::vector<menu::ItemRef> status_menu(bool option_held) {
  menu::MenuRef m;
  {
    std::lock_guard lock(desktop().mu);
    if (!desktop().status || !desktop().status->menu) return {};
    m = desktop().status->menu;
  }
  std::vector<menu::ItemRef> shown;
  for (auto& item : m->items) {
    if (item->alternate) {
      bool held = option_held && (item->modifier_mask & menu::kModOption);
      if (held && !shown.empty()) shown.back() = item;
      continue;
    }
    shown.push_back(item);
  }
  return shown;
}

// Only the first shown item with this title counts: if it is disabled the click fails, even when a
// later item has the same title. Quit items call app::terminate instead of their action, and both
// run through run_on_main.
bool click_status_item(std::string_view title, bool option_held) {
  for (auto& item : status_menu(option_held)) {
    if (item->separator || item->title != title) continue;
    if (!item->enabled()) return false;
    if (tracing()) trace("status menu click " + quoted(title) + (option_held ? " with Option" : ""));
    run_on_main([&] {
      if (item->quits)
        app::terminate();
      else
        item->action(*item);
    });
    return true;
  }
  return false;
}

menu::MenuRef last_popup_menu() {
  std::lock_guard lock(desktop().mu);
  return desktop().last_popup_menu;
}

// The index counts every item of the last pop-up menu, separators included. Out-of-range, disabled
// and quit items all give false without running anything.
bool choose_popup_item(std::size_t index) {
  auto m = last_popup_menu();
  if (!m || index >= m->items.size()) return false;
  auto item = m->items[index];
  if (!item->enabled() || item->quits) return false;
  if (tracing()) trace("popup menu choose " + quoted(item->title));
  run_on_main([&] { item->action(*item); });
  return true;
}

std::vector<std::string> pasteboard_history() {
  std::lock_guard lock(desktop().mu);
  return desktop().pasteboard_history;
}

std::vector<std::string> system_log() {
  std::lock_guard lock(desktop().mu);
  return desktop().system_log;
}

int self_activations() {
  std::lock_guard lock(desktop().mu);
  return desktop().self_activations;
}

int self_hides() {
  std::lock_guard lock(desktop().mu);
  return desktop().self_hides;
}

void set_secret_dir(std::string path) {
  std::lock_guard lock(desktop().mu);
  desktop().secret_dir = std::move(path);
}

}  // namespace sim
}  // namespace keywren::platform
