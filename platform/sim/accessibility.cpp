// Accessibility over the simulated desktop's element trees.
#include "platform/accessibility.hpp"

#include <algorithm>

#include "platform/clock.hpp"
#include "platform/sim/desktop.hpp"

namespace keywren::platform {
namespace {

using ax::AxError;
using ax::Element;
using ax::Value;

constexpr float kDefaultTimeout = 6.0f;

std::string text_attr(const ax::Node& n, std::string_view name) {
  auto it = n.attrs.find(name);
  if (it == n.attrs.end()) return {};
  if (auto s = std::get_if<std::string>(&it->second)) return *s;
  return {};
}

bool is_role(const Element& e, std::string_view role) { return e && text_attr(*e, "AXRole") == role; }

std::vector<Element> windows_of(const ax::Node& n) {
  std::vector<Element> out;
  for (auto& c : n.children)
    if (c->alive && is_role(c, "AXWindow")) out.push_back(c);
  return out;
}

// The node an element stands for: an application element stands for its application's root.
const Element& target(const Element& e) { return e && e->handle_of ? e->handle_of : e; }

// The shortest time-out set on an application element of the application that is still held
// by someone: a call in progress bounds the calls on the elements it finds with it.
float in_use_timeout(AppState& app) {
  float t = 0;
  for (auto& w : app.handles)
    if (auto h = w.lock(); h && h->timeout > 0 && (t <= 0 || h->timeout < t)) t = h->timeout;
  return t;
}

// Checks a call on an element (lock held). Returns the time-out to wait out when the
// application hangs, in `hang_seconds`.
AxError check(const Element& e, float& hang_seconds) {
  Desktop& d = desktop();
  hang_seconds = 0;
  if (!d.trusted) return AxError::ApiDisabled;
  if (!e) return AxError::IllegalArgument;
  if (!target(e)->alive) return AxError::InvalidUIElement;
  if (e->system_wide) return AxError::Success;
  auto app = e->app.lock();
  if (!app || !app->running) return AxError::InvalidUIElement;
  if (app->hung) {
    // An application element has only its own time-out; another element falls back on the
    // application element in use, then on a time-out set on the root itself.
    float t = e->timeout;
    if (t <= 0 && !e->handle_of) t = in_use_timeout(*app);
    if (t <= 0 && !e->handle_of && app->root) t = app->root->timeout;
    if (t <= 0 && d.system_wide) t = d.system_wide->timeout;
    if (t <= 0) t = kDefaultTimeout;
    hang_seconds = t;
    return AxError::CannotComplete;
  }
  return AxError::Success;
}

// Waits out a hang outside the lock.
AxError finish_hang(std::unique_lock<std::recursive_mutex>& lock, AxError err, float seconds) {
  if (err == AxError::CannotComplete && seconds > 0) {
    lock.unlock();
    clock::sleep_ms(static_cast<std::int64_t>(seconds * 1000.0f + 0.5f));
  }
  return err;
}

// One attribute (lock held); also counts the read for on_reads watches.
ax::AxResult<Value> read_attr(const Element& e, std::string_view name,
                              std::vector<std::function<void()>>& fired) {
  ax::Node& n = *target(e);
  for (auto it = n.read_watches.lower_bound(name); it != n.read_watches.end() && it->first == name;) {
    if (--it->second.remaining <= 0) {
      fired.push_back(std::move(it->second.fn));
      it = n.read_watches.erase(it);
    } else {
      ++it;
    }
  }
  if (auto f = n.failures.find(name); f != n.failures.end()) return std::unexpected(f->second);
  bool is_app = !n.parent.lock() && !n.system_wide;
  if (name == "AXChildren") {
    std::vector<Element> kids;
    for (auto& c : n.children)
      if (c->alive) kids.push_back(c);
    return kids;
  }
  if (name == "AXParent") {
    if (auto p = n.parent.lock()) return Value{p};
    return std::unexpected(AxError::NoValue);
  }
  if (is_app && name == "AXWindows") return windows_of(n);
  if (is_app && name == "AXMenuBar") {
    for (auto& c : n.children)
      if (c->alive && is_role(c, "AXMenuBar")) return Value{c};
    return std::unexpected(AxError::NoValue);
  }
  if (is_app && (name == "AXFocusedWindow" || name == "AXMainWindow")) {
    if (auto it = n.attrs.find(name); it != n.attrs.end()) {
      if (auto w = std::get_if<Element>(&it->second); w && *w && (*w)->alive) return it->second;
      if (!std::holds_alternative<Element>(it->second)) return it->second;
    }
    auto wins = windows_of(n);
    if (wins.empty()) return std::unexpected(AxError::NoValue);
    return Value{wins.front()};
  }
  if (name == "AXCloseButton") {
    if (auto it = n.attrs.find(name); it != n.attrs.end()) return it->second;
    for (auto& c : n.children)
      if (c->alive && text_attr(*c, "AXSubrole") == "AXCloseButton") return Value{c};
    return std::unexpected(AxError::NoValue);
  }
  auto it = n.attrs.find(name);
  if (it == n.attrs.end() || std::holds_alternative<std::monostate>(it->second))
    return std::unexpected(AxError::NoValue);
  if (auto w = std::get_if<Element>(&it->second); w && (!*w || !(*w)->alive))
    return std::unexpected(AxError::NoValue);
  return it->second;
}

void run_all(std::vector<std::function<void()>>& fns) {
  for (auto& f : fns) f();
}

// The frontmost element at the point: children before their parent, the last child on top.
// Every walk of a tree here uses an explicit stack: trees may be arbitrarily deep.
Element hit_test(const Element& root, Point p) {
  struct Frame {
    Element node;
    std::size_t unvisited;  // children still to try, from the last one down
  };
  if (!root->alive) return nullptr;
  std::vector<Frame> stack{{root, root->children.size()}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.unvisited > 0) {
      Element child = top.node->children[--top.unvisited];
      if (child->alive) stack.push_back({child, child->children.size()});
      continue;
    }
    Element e = std::move(top.node);
    stack.pop_back();
    auto pos = e->attrs.find("AXPosition");
    auto size = e->attrs.find("AXSize");
    if (pos == e->attrs.end() || size == e->attrs.end()) continue;
    auto pp = std::get_if<Point>(&pos->second);
    auto ss = std::get_if<Size>(&size->second);
    if (pp && ss && Rect{pp->x, pp->y, ss->width, ss->height}.contains(p)) return e;
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<AppState> running_app(std::int32_t pid) {
  Desktop& d = desktop();
  for (auto& a : d.apps)
    if (a->running && a->pid == pid) return a;
  return nullptr;
}

void kill_tree(const Element& root) {
  if (!root) return;
  std::vector<Element> pending{root};
  while (!pending.empty()) {
    Element e = std::move(pending.back());
    pending.pop_back();
    e->alive = false;
    pending.insert(pending.end(), e->children.begin(), e->children.end());
  }
}

namespace ax {

Node::~Node() {
  // Children whose last reference this is are emptied before they go, so no destructor
  // runs another one's.
  std::vector<Element> pending = std::move(children);
  while (!pending.empty()) {
    Element e = std::move(pending.back());
    pending.pop_back();
    if (e.use_count() == 1) {
      for (auto& c : e->children) pending.push_back(std::move(c));
      e->children.clear();
    }
  }
}

}  // namespace ax

namespace ax {

Element application_element(std::int32_t pid) {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  auto app = running_app(pid);
  if (!app || !app->root) return nullptr;
  // A fresh reference at every call, with the default time-out, like the desktop's own.
  auto handle = std::make_shared<Node>();
  handle->app = app;
  handle->pid = app->pid;
  handle->handle_of = app->root;
  std::erase_if(app->handles, [](auto& w) { return w.expired(); });
  app->handles.push_back(handle);
  return handle;
}

Element system_wide_element() {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  if (!d.system_wide) {
    d.system_wide = std::make_shared<Node>();
    d.system_wide->system_wide = true;
    d.system_wide->attrs["AXRole"] = std::string("AXSystemWide");
  }
  return d.system_wide;
}

std::int32_t pid_of(const Element& element) {
  if (!element || element->system_wide) return -1;
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  return element->pid;
}

AxResult<Value> copy_attribute(const Element& element, std::string_view name) {
  auto one = copy_attributes(element, std::span(&name, 1));
  if (!one) return std::unexpected(one.error());
  return std::move(one->front());
}

AxResult<std::vector<AxResult<Value>>> copy_attributes(const Element& element,
                                                       std::span<const std::string_view> names) {
  Desktop& d = desktop();
  std::unique_lock lock(d.mu);
  float hang;
  if (auto err = check(element, hang); err != AxError::Success)
    return std::unexpected(finish_hang(lock, err, hang));
  std::vector<std::function<void()>> fired;
  std::vector<AxResult<Value>> out;
  out.reserve(names.size());
  for (auto n : names) out.push_back(read_attr(element, n, fired));
  lock.unlock();
  run_all(fired);
  return out;
}

AxResult<std::vector<std::string>> copy_action_names(const Element& element) {
  Desktop& d = desktop();
  std::unique_lock lock(d.mu);
  float hang;
  if (auto err = check(element, hang); err != AxError::Success)
    return std::unexpected(finish_hang(lock, err, hang));
  const Element& t = target(element);
  if (auto f = t->failures.find("actions"); f != t->failures.end()) return std::unexpected(f->second);
  return t->actions;
}

AxError perform_action(const Element& element, std::string_view action) {
  Desktop& d = desktop();
  std::unique_lock lock(d.mu);
  float hang;
  if (auto err = check(element, hang); err != AxError::Success) return finish_hang(lock, err, hang);
  const Element& t = target(element);
  if (std::find(t->actions.begin(), t->actions.end(), action) == t->actions.end())
    return AxError::ActionUnsupported;
  d.performed.push_back({element->pid, std::string(action), text_attr(*t, "AXRole"), text_attr(*t, "AXTitle"),
                         text_attr(*t, "AXIdentifier")});
  std::vector<std::function<void()>> now;
  for (auto it = t->reactions.lower_bound(action);
       it != t->reactions.end() && it->first == action; ++it) {
    if (it->second.delay_ms <= 0)
      now.push_back(it->second.fn);
    else
      schedule(it->second.delay_ms, it->second.fn);
  }
  lock.unlock();
  run_all(now);
  return AxError::Success;
}

AxError set_attribute(const Element& element, std::string_view name, const Value& value) {
  Desktop& d = desktop();
  std::unique_lock lock(d.mu);
  float hang;
  if (auto err = check(element, hang); err != AxError::Success) return finish_hang(lock, err, hang);
  const Element& t = target(element);
  if (auto f = t->failures.find(name); f != t->failures.end()) return f->second;
  d.attributes_set.push_back({element->pid, std::string(name), text_attr(*t, "AXTitle")});
  t->attrs[std::string(name)] = value;
  return AxError::Success;
}

AxError set_messaging_timeout(const Element& element, float seconds) {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  if (!element || seconds < 0) return AxError::IllegalArgument;
  if (!target(element)->alive) return AxError::InvalidUIElement;
  element->timeout = seconds;
  if (element->handle_of)
    if (auto app = element->app.lock()) app->last_handle_timeout = seconds;
  return AxError::Success;
}

AxResult<Element> copy_element_at_position(const Element& system_wide, Point where) {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  if (!d.trusted) return std::unexpected(AxError::ApiDisabled);
  if (!system_wide || !system_wide->system_wide) return std::unexpected(AxError::IllegalArgument);
  // The frontmost application's windows lie on top of the others.
  std::vector<std::shared_ptr<AppState>> order;
  if (auto front = running_app(d.frontmost)) order.push_back(front);
  for (auto& a : d.apps)
    if (a->running && a->pid != d.frontmost) order.push_back(a);
  for (auto& a : order)
    if (a->root)
      if (auto hit = hit_test(a->root, where)) return hit;
  return std::unexpected(AxError::NoValue);
}

template <class T>
static std::optional<T> copy_as(const Element& e, std::string_view name) {
  auto v = copy_attribute(e, name);
  if (!v) return std::nullopt;
  if (auto p = std::get_if<T>(&*v)) return *p;
  return std::nullopt;
}

std::optional<std::string> copy_string(const Element& e, std::string_view n) { return copy_as<std::string>(e, n); }
std::optional<bool> copy_bool(const Element& e, std::string_view n) { return copy_as<bool>(e, n); }
std::optional<double> copy_number(const Element& e, std::string_view n) { return copy_as<double>(e, n); }
std::optional<Point> copy_point(const Element& e, std::string_view n) { return copy_as<Point>(e, n); }
std::optional<Size> copy_size(const Element& e, std::string_view n) { return copy_as<Size>(e, n); }
Element copy_element(const Element& e, std::string_view n) { return copy_as<Element>(e, n).value_or(nullptr); }
std::optional<std::vector<Element>> copy_elements(const Element& e, std::string_view n) {
  return copy_as<std::vector<Element>>(e, n);
}

}  // namespace ax
}  // namespace keywren::platform
