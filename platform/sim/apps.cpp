// The simulated desktop's driver for applications, element trees, menus and pop-ups, and the
// workspace and AppleScript services over them.
#include <algorithm>

#include "platform/applescript.hpp"
#include "platform/sim/desktop.hpp"
#include "platform/sim/trace.hpp"
#include "platform/workspace.hpp"

namespace keywren::platform {
namespace {

using ax::Element;
using ax::Node;

// True only when AXRole is present, holds a string and equals role; a non-string AXRole never
// matches.
bool has_role(const NodePtr& e, std::string_view role) {
  auto it = e->attrs.find("AXRole");
  return it != e->attrs.end() && std::get_if<std::string>(&it->second) && std::get<std::string>(it->second) == role;
}

// Used by build_one when a spec lists no actions: pressable roles get AXPress, windows AXRaise,
// all others none.
std::vector<std::string> default_actions(std::string_view role) {
  if (role == "AXButton" || role == "AXCheckBox" || role == "AXMenuItem" || role == "AXMenuBarItem" ||
      role == "AXPopUpButton" || role == "AXRadioButton")
    return {"AXPress"};
  if (role == "AXWindow") return {"AXRaise"};
  return {};
}

// A fresh application root with no children, titled from the app's name and tagged with its
// current pid.
NodePtr new_root(const std::shared_ptr<AppState>& app) {
  auto root = std::make_shared<Node>();
  root->app = app;
  root->pid = app->pid;
  root->attrs["AXRole"] = std::string("AXApplication");
  root->attrs["AXTitle"] = app->def.name;
  return root;
}

// The first start keeps the pid given in add_app; every later start takes a new one from next_pid,
// so nodes and pids from an earlier run no longer match. The root is rebuilt empty; callers run
// the app's build afterwards.
void start(const std::shared_ptr<AppState>& app) {
  Desktop& d = desktop();
  if (app->started_before) app->pid = d.next_pid++;
  app->started_before = true;
  app->running = true;
  app->root = new_root(app);
}

// Callers hold the desktop lock. Stopping the frontmost app leaves no app frontmost (-1).
void stop(const std::shared_ptr<AppState>& app) {
  app->running = false;
  kill_tree(app->root);
  Desktop& d = desktop();
  if (d.frontmost == app->pid) d.frontmost = -1;
}

// Depth first, parent before children, with an explicit stack: trees may be arbitrarily deep.
NodePtr find_in(const NodePtr& root, std::string_view key) {
  // A dead node is skipped together with its whole subtree, since its children are never pushed.
  // Within a node, AXIdentifier is tried before AXTitle, and the first match in preorder wins.
  std::vector<NodePtr> pending;
  if (root) pending.push_back(root);
  while (!pending.empty()) {
    NodePtr e = std::move(pending.back());
    pending.pop_back();
    if (!e->alive) continue;
    for (auto name : {"AXIdentifier", "AXTitle"}) {
      auto it = e->attrs.find(name);
      if (it != e->attrs.end())
        if (auto s = std::get_if<std::string>(&it->second); s && *s == key) return e;
    }
    // Children are pushed in reverse so the first child is popped first.
    pending.insert(pending.end(), e->children.rbegin(), e->children.rend());
  }
  return nullptr;
}

// Declared ahead because menu items and pop-up windows build each other for nested submenus.
NodePtr build_menu_item(const std::shared_ptr<AppState>& app, const NodePtr& parent, const sim::MenuItemSpec& item,
                        bool in_popup);

// A window holding menu items (pop-ups and their submenus).
NodePtr build_popup_window(const std::shared_ptr<AppState>& app, const NodePtr& parent,
                           const std::vector<sim::MenuItemSpec>& items) {
  // The window is flagged popup, which is how close_popups, open_popup and the open checks find
  // it. Its AXCancel reaction holds only a weak pointer, so the window is not kept alive by its
  // own reaction, and it takes the desktop lock itself.
  sim::ElementSpec def;
  def.role = "AXWindow";
  def.subrole = "AXMenu";
  def.actions = {"AXCancel"};
  NodePtr win = build_element(app, parent, def);
  win->popup = true;
  std::weak_ptr<Node> weak = win;
  win->reactions.emplace("AXCancel", Node::Reaction{0, [weak] {
                                                      Desktop& d = desktop();
                                                      std::lock_guard lock(d.mu);
                                                      if (auto w = weak.lock()) remove_node(w);
                                                    }});
  // Items are built with in_popup set, so pressing a leaf closes the pop-ups.
  for (auto& it : items) build_menu_item(app, win, it, true);
  return win;
}

NodePtr build_menu_item(const std::shared_ptr<AppState>& app, const NodePtr& parent, const sim::MenuItemSpec& item,
                        bool in_popup) {
  // sub and on_press are copied into the reaction so it does not depend on the spec's lifetime.
  sim::ElementSpec def;
  def.role = "AXMenuItem";
  def.title = item.title;
  def.enabled = item.enabled;
  def.mark_char = item.mark_char;
  if (item.value) def.value = ax::Value{*item.value};
  def.actions = {"AXPress", "AXCancel"};
  NodePtr el = build_element(app, parent, def);
  std::weak_ptr<Node> weak = el;
  std::weak_ptr<AppState> wapp = app;
  auto sub = item.submenu;
  auto on_press = item.on_press;
  if (in_popup) {
    // In a pop-up, pressing an item with a submenu opens a nested pop-up window under it unless
    // one is already open there, and closes nothing. Pressing a leaf closes the app's pop-ups and
    // then runs on_press.
    el->reactions.emplace("AXPress", Node::Reaction{0, [weak, wapp, sub, on_press] {
                                                      {
                                                        Desktop& d = desktop();
                                                        std::lock_guard lock(d.mu);
                                                        auto e = weak.lock();
                                                        auto a = wapp.lock();
                                                        // Pressing does nothing once the item is removed or
                                                        // the app state is gone.
                                                        if (!e || !a || !e->alive) return;
                                                        if (!sub.empty()) {
                                                          bool open =
                                                              std::any_of(e->children.begin(), e->children.end(),
                                                                          [](auto& c) { return c->alive && c->popup; });
                                                          if (!open) build_popup_window(a, e, sub);
                                                          return;
                                                        }
                                                        close_popups(a->root);
                                                      }
                                                      // on_press runs after the lock is released, so it
                                                      // can call back into the desktop.
                                                      if (on_press) on_press();
                                                    }});
  } else {
    // Outside pop-ups, a submenu is built at once as an AXMenu child holding its items, and
    // on_press becomes the press reaction directly.
    if (!sub.empty()) {
      sim::ElementSpec menu_spec;
      menu_spec.role = "AXMenu";
      NodePtr menu = build_element(app, el, menu_spec);
      for (auto& s : sub) build_menu_item(app, menu, s, false);
    }
    if (on_press) el->reactions.emplace("AXPress", Node::Reaction{0, on_press});
  }
  return el;
}

}  // namespace

namespace {

// Empty role, subrole and identifier strings are not stored, whereas optional fields are stored
// whenever present, even if empty. A node built with no app gets pid -1.
NodePtr build_one(const std::shared_ptr<AppState>& app, const NodePtr& parent, const sim::ElementSpec& def) {
  auto n = std::make_shared<Node>();
  n->app = app;
  n->pid = app ? app->pid : -1;
  n->parent = parent;
  auto put = [&](const char* name, const std::string& v) {
    if (!v.empty()) n->attrs[name] = v;
  };
  put("AXRole", def.role);
  put("AXSubrole", def.subrole);
  put("AXIdentifier", def.identifier);
  if (def.title) n->attrs["AXTitle"] = *def.title;
  if (def.description) n->attrs["AXDescription"] = *def.description;
  if (def.value) n->attrs["AXValue"] = *def.value;
  if (def.position) n->attrs["AXPosition"] = *def.position;
  if (def.size) n->attrs["AXSize"] = *def.size;
  if (def.enabled) n->attrs["AXEnabled"] = *def.enabled;
  if (def.mark_char) n->attrs["AXMenuItemMarkChar"] = *def.mark_char;
  n->actions = def.actions.empty() ? default_actions(def.role) : def.actions;
  n->modal_actions.insert(def.modal_actions.begin(), def.modal_actions.end());
  for (auto& [k, v] : def.failures) n->failures[k] = v;
  if (parent) parent->children.push_back(n);
  return n;
}

}  // namespace

// The spec pointers stay valid because def outlives the loop. Children [A, B] are pushed reversed,
// so A is built, then A's children, then B: the children lists end up in spec order. Returns the
// new subtree's root, already attached to parent.
NodePtr build_element(const std::shared_ptr<AppState>& app, const NodePtr& parent, const sim::ElementSpec& def) {
  // Parent before children, children in order, with an explicit stack.
  NodePtr root = build_one(app, parent, def);
  std::vector<std::pair<NodePtr, const sim::ElementSpec*>> pending;
  for (auto it = def.children.rbegin(); it != def.children.rend(); ++it) pending.emplace_back(root, &*it);
  while (!pending.empty()) {
    auto [under, child] = pending.back();
    pending.pop_back();
    NodePtr n = build_one(app, under, *child);
    for (auto it = child->children.rbegin(); it != child->children.rend(); ++it) pending.emplace_back(n, &*it);
  }
  return root;
}

// Only pop-up windows directly under the app root are removed; nested ones hang from menu items
// inside those windows.
void close_popups(const NodePtr& app_root) {
  if (!app_root) return;
  auto children = app_root->children;  // removing erases from the live list
  for (auto& c : children)
    if (c->alive && c->popup) remove_node(c);
}

namespace sim {

// The pid comes from the spec when non-zero, otherwise from next_pid. An app added as running is
// marked started_before, so a later relaunch gets a new pid. For an app not running, the result is
// null and its build waits until open_application starts it.
ax::Element add_app(const AppSpec& def) {
  Desktop& d = desktop();
  std::shared_ptr<AppState> app;
  {
    std::lock_guard lock(d.mu);
    app = std::make_shared<AppState>();
    app->def = def;
    app->pid = def.pid != 0 ? def.pid : d.next_pid++;
    app->root = new_root(app);
    app->running = def.running;
    app->started_before = def.running;
    d.apps.push_back(app);
    if (def.running && def.frontmost) d.frontmost = app->pid;
  }
  if (!def.running) return nullptr;
  auto root = ax::make_ref(app->root);
  // build runs outside the lock, so it can add elements through add_child and the other locking
  // calls.
  if (def.build) def.build(root);
  return root;
}

ax::Element app_element(std::int32_t pid) { return ax::application_element(pid); }

void set_frontmost(std::int32_t pid) {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  d.frontmost = pid;
}

// A pid with no running app is ignored.
void quit(std::int32_t pid) {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  if (auto app = running_app(pid)) stop(app);
}

// Every app with this pid is marked, running or not.
void set_hung(std::int32_t pid, bool hung) {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  for (auto& a : d.apps)
    if (a->pid == pid) a->hung = hung;
}

// Apps without a bundle id never match; -1 means no running app has it.
std::int32_t pid_of(std::string_view bundle_id) {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  for (auto& a : d.apps)
    if (a->running && a->def.bundle_id == bundle_id) return a->pid;
  return -1;
}

std::vector<std::string> launched() {
  std::lock_guard lock(desktop().mu);
  return desktop().launched;
}
std::vector<std::int32_t> terminate_requests() {
  std::lock_guard lock(desktop().mu);
  return desktop().terminate_requests;
}
std::vector<std::int32_t> activations() {
  std::lock_guard lock(desktop().mu);
  return desktop().activations;
}
std::vector<std::uint32_t> activation_options() {
  std::lock_guard lock(desktop().mu);
  return desktop().activation_options;
}

// The app is taken from the parent's weak reference; if that app state is gone, the new nodes get
// a null app and pid -1.
ax::Element add_child(const ax::Element& parent, const ElementSpec& def) {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  NodePtr p = ax::node_of(parent);
  return ax::make_ref(build_element(p->app.lock(), p, def));
}

ax::Element find(const ax::Element& root, std::string_view key) {
  std::lock_guard lock(desktop().mu);
  return ax::make_ref(find_in(ax::node_of(root), key));
}

void remove(const ax::Element& element) {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  remove_node(ax::node_of(element));
}

void set_value(const ax::Element& element, std::string_view attribute, ax::Value value) {
  std::lock_guard lock(desktop().mu);
  ax::node_of(element)->attrs[std::string(attribute)] = std::move(value);
}

void fail_attribute(const ax::Element& element, std::string_view attribute, ax::AxError error) {
  std::lock_guard lock(desktop().mu);
  ax::node_of(element)->failures[std::string(attribute)] = error;
}

float messaging_timeout(const ax::Element& element) {
  std::lock_guard lock(desktop().mu);
  return ax::node_of(element)->last_timeout_set;
}

void set_accessibility_trusted(bool trusted) {
  std::lock_guard lock(desktop().mu);
  desktop().trusted = trusted;
}

void on_action(const ax::Element& element, std::string_view action, std::int64_t delay_ms,
               std::function<void()> reaction) {
  std::lock_guard lock(desktop().mu);
  ax::node_of(element)->reactions.emplace(std::string(action), ax::Node::Reaction{delay_ms, std::move(reaction)});
}

void set_modal(const ax::Element& element, std::string_view action, bool modal) {
  std::lock_guard lock(desktop().mu);
  auto& set = ax::node_of(element)->modal_actions;
  if (modal)
    set.insert(std::string(action));
  else
    set.erase(std::string(action));
}

// Every modal session on this element is ended, and waiters on the condition variable are woken to
// see it.
void end_modal(const ax::Element& element) {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  NodePtr n = ax::node_of(element);
  for (auto& s : d.modal_sessions)
    if (s->element.lock() == n) s->ended = true;
  d.cv.notify_all();
}

void on_reads(const ax::Element& element, std::string_view attribute, int reads, std::function<void()> reaction) {
  std::lock_guard lock(desktop().mu);
  ax::node_of(element)->read_watches.emplace(std::string(attribute), ax::Node::ReadWatch{reads, std::move(reaction)});
}

// Any live menu bar under the app root is removed first, so calling this again replaces the bar.
// Each top-level entry gets an AXMenu built eagerly with non-popup items.
ax::Element set_menu_bar(const ax::Element& app_element, const std::vector<MenuItemSpec>& menus) {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  NodePtr app_root = ax::node_of(app_element);
  auto app = app_root->app.lock();
  auto children = app_root->children;  // removing erases from the live list
  for (auto& c : children)
    if (c->alive && has_role(c, "AXMenuBar")) remove_node(c);
  ElementSpec bar_spec;
  bar_spec.role = "AXMenuBar";
  NodePtr bar = build_element(app, app_root, bar_spec);
  for (auto& top : menus) {
    ElementSpec item;
    item.role = "AXMenuBarItem";
    item.title = top.title;
    item.enabled = top.enabled;
    NodePtr el = build_element(app, bar, item);
    ElementSpec menu_spec;
    menu_spec.role = "AXMenu";
    NodePtr menu = build_element(app, el, menu_spec);
    for (auto& s : top.submenu) build_menu_item(app, menu, s, false);
  }
  return ax::make_ref(bar);
}

void attach_popup(const ax::Element& app_element, const ax::Element& trigger_element, std::vector<MenuItemSpec> items,
                  std::int64_t delay_ms, bool opens_on_show_menu, bool opens_on_click) {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  NodePtr trigger = ax::node_of(trigger_element);
  std::weak_ptr<Node> wroot = ax::node_of(app_element);
  // The opener holds the root weakly and its own copy of items. It does nothing once the root is
  // dead or the app has stopped, and it opens nothing while any pop-up is already open under the
  // root.
  auto open = [wroot, items] {
    Desktop& d = desktop();
    std::lock_guard lock(d.mu);
    auto root = wroot.lock();
    if (!root || !root->alive) return;
    auto app = root->app.lock();
    if (!app || !app->running) return;
    for (auto& c : root->children)
      if (c->alive && c->popup) return;  // already open
    build_popup_window(app, root, items);
  };
  // AXShowMenu is added to the actions only if missing, marked modal, and opens the pop-up after
  // delay_ms.
  if (opens_on_show_menu) {
    if (std::find(trigger->actions.begin(), trigger->actions.end(), "AXShowMenu") == trigger->actions.end())
      trigger->actions.push_back("AXShowMenu");
    // As on the real desktop, the call returns only once the menu it showed has closed.
    trigger->modal_actions.insert("AXShowMenu");
    trigger->reactions.emplace("AXShowMenu", Node::Reaction{delay_ms, open});
  }
  // A click opens it at once when delay_ms is zero or less, and otherwise schedules the same
  // opener.
  if (opens_on_click)
    d.click_targets.push_back({trigger, [open, delay_ms] {
                                 if (delay_ms <= 0)
                                   open();
                                 else
                                   schedule(delay_ms, open);
                               }});
}

// The window is added through add_child, so it takes the app from app_root and the spec's children
// are built in order.
ax::Element add_window(const ax::Element& app_root, std::string_view title, std::string_view subrole,
                       std::vector<ElementSpec> children) {
  ElementSpec def;
  def.role = "AXWindow";
  def.subrole = std::string(subrole);
  def.title = std::string(title);
  def.children = std::move(children);
  return add_child(app_root, def);
}

// If several pop-ups are live, the one latest in the children list is returned.
ax::Element open_popup(const ax::Element& app_element) {
  std::lock_guard lock(desktop().mu);
  NodePtr found;
  for (auto& c : ax::node_of(app_element)->children)
    if (c->alive && c->popup) found = c;
  return ax::make_ref(found);
}

std::vector<ActionRecord> performed() {
  std::lock_guard lock(desktop().mu);
  return desktop().performed;
}

std::vector<SetRecord> attributes_set() {
  std::lock_guard lock(desktop().mu);
  return desktop().attributes_set;
}

void add_volume(const workspace::Volume& volume, bool hidden) {
  std::lock_guard lock(desktop().mu);
  desktop().volumes.emplace_back(volume, hidden);
}

// Removes every volume with this name.
void unmount(std::string_view name) {
  std::lock_guard lock(desktop().mu);
  std::erase_if(desktop().volumes, [&](auto& v) { return v.first.name == name; });
}

std::vector<std::string> scripts_run() {
  std::lock_guard lock(desktop().mu);
  return desktop().scripts;
}

void set_script_handler(std::function<std::optional<std::string>(std::string_view)> handler) {
  std::lock_guard lock(desktop().mu);
  desktop().script_handler = std::move(handler);
}

}  // namespace sim

namespace workspace {

// Only running apps whose bundle id equals bundle_id are listed; apps without one are skipped.
std::vector<RunningApp> running_applications(std::string_view bundle_id) {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  std::vector<RunningApp> out;
  for (auto& a : d.apps)
    if (a->running && a->def.bundle_id && *a->def.bundle_id == bundle_id)
      out.push_back({a->pid, a->def.bundle_id, a->def.name});
  return out;
}

// No value when frontmost is -1 or running_app finds no app for that pid.
std::optional<RunningApp> frontmost_application() {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  auto a = running_app(d.frontmost);
  if (!a) return std::nullopt;
  return RunningApp{a->pid, a->def.bundle_id, a->def.name};
}

namespace {

// "pid=N" and the application's bundle identifier when it runs (lock held).
std::string app_text(std::int32_t pid) {
  std::string out = "pid=" + std::to_string(pid);
  if (auto a = running_app(pid)) out += " " + a->def.bundle_id.value_or("(no bundle id)");
  return out;
}

// Every request is recorded, refused ones included. Activation fails when no app is found for the
// pid or the app does not accept it. With a delay it still reports true at once, and the app
// becomes frontmost later only if it is still running then.
bool activate_locked(std::int32_t pid, std::uint32_t options) {
  Desktop& d = desktop();
  d.activations.push_back(pid);
  d.activation_options.push_back(options);
  auto a = running_app(pid);
  if (!a || !a->def.accepts_activation) return false;
  if (a->def.activation_delay_ms <= 0) {
    d.frontmost = pid;
    return true;
  }
  std::weak_ptr<AppState> weak = a;
  schedule(a->def.activation_delay_ms, [weak] {
    Desktop& d = desktop();
    std::lock_guard lock(d.mu);
    if (auto a = weak.lock(); a && a->running) d.frontmost = a->pid;
  });
  return true;
}

// Every request is recorded. An app that refuses to quit still gives true but keeps running. The
// delayed stop also checks the pid: if the app was restarted in between and got a new pid, e.g.
// 1001 instead of 1000, the new run is left alone.
bool terminate_locked(std::int32_t pid) {
  Desktop& d = desktop();
  d.terminate_requests.push_back(pid);
  auto a = running_app(pid);
  if (!a) return false;
  if (a->def.refuses_quit) return true;
  if (a->def.quit_delay_ms <= 0) {
    stop(a);
    return true;
  }
  std::weak_ptr<AppState> weak = a;
  schedule(a->def.quit_delay_ms, [weak, pid] {
    std::lock_guard lock(desktop().mu);
    if (auto a = weak.lock(); a && a->running && a->pid == pid) stop(a);
  });
  return true;
}

}  // namespace

// The trace text is built under the lock because app_text reads the app list, and written after
// the lock is released with " refused" added on failure.
bool activate(std::int32_t pid, std::uint32_t options) {
  Desktop& d = desktop();
  std::string line;
  bool accepted;
  {
    std::lock_guard lock(d.mu);
    if (tracing()) line = "activate " + app_text(pid) + " options=" + hex(options);
    accepted = activate_locked(pid, options);
  }
  if (!line.empty()) trace(line + (accepted ? "" : " refused"));
  return accepted;
}

bool terminate(std::int32_t pid) {
  Desktop& d = desktop();
  std::string line;
  bool sent;
  {
    std::lock_guard lock(d.mu);
    if (tracing()) line = "terminate " + app_text(pid);
    sent = terminate_locked(pid);
  }
  if (!line.empty()) trace(line + (sent ? "" : " (not running)"));
  return sent;
}

// The first app with this bundle id and a location wins; apps without a location are passed over.
std::optional<std::string> application_location(std::string_view bundle_id) {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  for (auto& a : d.apps)
    if (a->def.bundle_id && *a->def.bundle_id == bundle_id && a->def.location) return a->def.location;
  return std::nullopt;
}

// Every request is recorded, even for unknown locations. Nothing starts when no app has this
// location or it already runs.
void open_application(std::string_view location) {
  Desktop& d = desktop();
  if (tracing()) trace("launch " + quoted(location));
  std::shared_ptr<AppState> app;
  {
    std::lock_guard lock(d.mu);
    d.launched.emplace_back(location);
    for (auto& a : d.apps)
      if (a->def.location && *a->def.location == location) {
        app = a;
        break;
      }
    if (!app || app->running) return;
  }
  std::weak_ptr<AppState> weak = app;
  // The running check is repeated because a delayed launch may find the app already started. A
  // launched app becomes frontmost, and its build runs after the lock is released.
  auto launch = [weak] {
    auto a = weak.lock();
    if (!a) return;
    {
      std::lock_guard lock(desktop().mu);
      if (a->running) return;
      start(a);
      desktop().frontmost = a->pid;
    }
    if (a->def.build) a->def.build(ax::make_ref(a->root));
  };
  if (app->def.launch_delay_ms > 0)
    schedule(app->def.launch_delay_ms, launch);
  else
    launch();
}

// Hidden volumes are left out only when skip_hidden is set.
std::vector<Volume> mounted_volumes(bool skip_hidden) {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  std::vector<Volume> out;
  for (auto& [v, hidden] : d.volumes)
    if (!(skip_hidden && hidden)) out.push_back(v);
  return out;
}

}  // namespace workspace

namespace applescript {

// The handler is copied under the lock and called without it, so it can use the desktop. It
// returns error text for failure or no value for success, and with no handler every script
// succeeds.
Outcome run(std::string_view source) {
  Desktop& d = desktop();
  std::function<std::optional<std::string>(std::string_view)> handler;
  {
    std::lock_guard lock(d.mu);
    d.scripts.emplace_back(source);
    handler = d.script_handler;
  }
  if (tracing()) trace("script " + quoted(source));
  Outcome out;
  std::optional<std::string> err = handler ? handler(source) : std::nullopt;
  out.ok = !err;
  if (err) out.error_description = *err;
  return out;
}

}  // namespace applescript
}  // namespace keywren::platform
