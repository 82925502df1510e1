// Accessibility over the simulated desktop's element trees. An Element is a reference: the
// node it stands for is shared, the messaging time-out is the reference's own.
#include "platform/accessibility.hpp"

#include <algorithm>

#include "platform/clock.hpp"
#include "platform/sim/desktop.hpp"
#include "platform/sim/trace.hpp"

namespace keywren::platform {
namespace {

using ax::AxError;
using ax::Element;
using ax::Node;
using ax::Value;

// The desktop's own default, for a reference without a time-out while none is set globally.
constexpr float kDefaultTimeout = 6.0f;

// Returns the attribute's text, or an empty string both when the attribute is missing and when it
// holds another type, so callers cannot tell an empty title from none.
std::string text_attr(const Node& n, std::string_view name) {
  auto it = n.attrs.find(name);
  if (it == n.attrs.end()) return {};
  if (auto s = std::get_if<std::string>(&it->second)) return *s;
  return {};
}

// A null node is never of any role.
bool is_role(const NodePtr& n, std::string_view role) { return n && text_attr(*n, "AXRole") == role; }

// The time-out that bounds a call through the reference (lock held).
float timeout_of(const Element& e) {
  // The reference's own time-out wins, then the global one set through the system-wide element,
  // then 6 s. For example, own 0 and global 2.5 gives 2.5; both 0 gives 6.0. The result is
  // therefore always above zero.
  const float own = e.reference()->timeout;
  if (own > 0) return own;
  const float global = desktop().global_timeout;
  return global > 0 ? global : kDefaultTimeout;
}

// Checks a call through a reference (lock held). When the application hangs, `hang_seconds`
// is how long the call waits before it gives up.
AxError check(const Element& e, float& hang_seconds) {
  // The order decides which error wins: an untrusted desktop reports ApiDisabled even for a null
  // element, and a dead node reports InvalidUIElement before its application is looked at. The
  // system-wide node skips the application checks, so it never hangs.
  Desktop& d = desktop();
  hang_seconds = 0;
  if (!d.trusted) return AxError::ApiDisabled;
  if (!e) return AxError::IllegalArgument;
  const NodePtr& n = e.reference()->node;
  if (!n->alive) return AxError::InvalidUIElement;
  if (n->system_wide) return AxError::Success;
  auto app = n->app.lock();
  if (!app || !app->running) return AxError::InvalidUIElement;
  if (app->hung) {
    hang_seconds = timeout_of(e);
    return AxError::CannotComplete;
  }
  return AxError::Success;
}

// Waits out a hang outside the lock.
AxError finish_hang(std::unique_lock<std::recursive_mutex>& lock, AxError err, float seconds) {
  // Leaves the lock released whenever it sleeps; the caller must take it again. Seconds become
  // rounded milliseconds, so 2.5 s sleeps 2500 ms.
  if (err == AxError::CannotComplete && seconds > 0) {
    lock.unlock();
    clock::sleep_ms(static_cast<std::int64_t>(seconds * 1000.0f + 0.5f));
  }
  return err;
}

// Admits a call through the reference (lock held, and held again on return): checks it and,
// for a hung or slow application, waits outside the lock as long as the application takes or
// the reference's time-out allows.
AxError admit(std::unique_lock<std::recursive_mutex>& lock, const Element& e) {
  // Because timeout_of is always above zero, finish_hang has always released the lock on the
  // CannotComplete path, which is why it is taken again here.
  float hang;
  AxError err = check(e, hang);
  if (err == AxError::CannotComplete) {
    finish_hang(lock, err, hang);
    lock.lock();
    return err;
  }
  if (err != AxError::Success || e.reference()->node->system_wide) return err;
  auto app = e.reference()->node->app.lock();
  // A slow application costs `ax_call_ms` of sleep, capped by the time-out. With 8000 ms and a 6 s
  // time-out, the call sleeps 6000 ms and fails with CannotComplete; with 300 ms, it sleeps 300 ms
  // and then checks the element again.
  const std::int64_t takes = app ? app->def.ax_call_ms : 0;
  if (takes <= 0) return AxError::Success;
  const auto limit = static_cast<std::int64_t>(timeout_of(e) * 1000.0f + 0.5f);
  lock.unlock();
  clock::sleep_ms(std::min(takes, limit));
  lock.lock();
  if (takes > limit) return AxError::CannotComplete;
  err = check(e, hang);  // it may have gone (or hung) meanwhile
  return err;
}

// A value as it is handed out: every element in it a new reference with `timeout`.
Value hand_out(const Value& v, float timeout) {
  // Each element in the value becomes a fresh reference carrying `timeout`; every other value is
  // copied as it stands.
  if (auto e = std::get_if<Element>(&v)) return Value{ax::make_ref(ax::node_of(*e), timeout)};
  if (auto list = std::get_if<std::vector<Element>>(&v)) {
    std::vector<Element> out;
    out.reserve(list->size());
    for (auto& e : *list) out.push_back(ax::make_ref(ax::node_of(e), timeout));
    return out;
  }
  return v;
}

// Non-element values count as alive; a stored element counts only when it is non-null and its node
// is still alive.
bool stored_alive(const Value& v) {
  auto e = std::get_if<Element>(&v);
  return !e || (*e && ax::node_of(*e)->alive);
}

// Only live children with role AXWindow count, in child order, so the first one is the oldest
// child window.
std::vector<Element> windows_of(const Node& n, float timeout) {
  std::vector<Element> out;
  for (auto& c : n.children)
    if (c->alive && is_role(c, "AXWindow")) out.push_back(ax::make_ref(c, timeout));
  return out;
}

// One attribute through a reference (lock held); elements in it inherit the reference's
// time-out. Also counts the read for on_reads watches.
ax::AxResult<Value> read_attr(const Element& e, std::string_view name, std::vector<std::function<void()>>& fired) {
  // Read watches count down on every read of the name, even when the read then fails. Their
  // callbacks are only collected here and run by the caller after the lock is released.
  Node& n = *e.reference()->node;
  const float inherit = e.reference()->timeout;
  for (auto it = n.read_watches.lower_bound(name); it != n.read_watches.end() && it->first == name;) {
    if (--it->second.remaining <= 0) {
      fired.push_back(std::move(it->second.fn));
      it = n.read_watches.erase(it);
    } else {
      ++it;
    }
  }
  // A failure entry overrides everything, including the computed attributes below.
  if (auto f = n.failures.find(name); f != n.failures.end()) return std::unexpected(f->second);
  // A node with no parent that is not the system-wide node is treated as an application element.
  const bool is_app = !n.parent.lock() && !n.system_wide;
  // Children are computed from the live child nodes, never from stored attributes.
  if (name == "AXChildren") {
    std::vector<Element> kids;
    for (auto& c : n.children)
      if (c->alive) kids.push_back(ax::make_ref(c, inherit));
    return kids;
  }
  if (name == "AXParent") {
    if (auto p = n.parent.lock()) return Value{ax::make_ref(p, inherit)};
    return std::unexpected(AxError::NoValue);
  }
  if (is_app && name == "AXWindows") return windows_of(n, inherit);
  if (is_app && name == "AXMenuBar") {
    for (auto& c : n.children)
      if (c->alive && is_role(c, "AXMenuBar")) return Value{ax::make_ref(c, inherit)};
    return std::unexpected(AxError::NoValue);
  }
  // A stored non-element value is handed out as it stands, and so is a stored element while it
  // lives. Otherwise the first live window stands in, and NoValue is returned when there is none.
  if (is_app && (name == "AXFocusedWindow" || name == "AXMainWindow")) {
    if (auto it = n.attrs.find(name); it != n.attrs.end()) {
      if (!std::holds_alternative<Element>(it->second)) return hand_out(it->second, inherit);
      if (stored_alive(it->second)) return hand_out(it->second, inherit);
    }
    auto wins = windows_of(n, inherit);
    if (wins.empty()) return std::unexpected(AxError::NoValue);
    return Value{wins.front()};
  }
  // A stored close button is handed out without the liveness check; without one, the first live
  // child with that subrole is used.
  if (name == "AXCloseButton") {
    if (auto it = n.attrs.find(name); it != n.attrs.end()) return hand_out(it->second, inherit);
    for (auto& c : n.children)
      if (c->alive && text_attr(*c, "AXSubrole") == "AXCloseButton") return Value{ax::make_ref(c, inherit)};
    return std::unexpected(AxError::NoValue);
  }
  // A missing attribute, an empty one, and one whose stored element has died all read as NoValue.
  auto it = n.attrs.find(name);
  if (it == n.attrs.end() || std::holds_alternative<std::monostate>(it->second))
    return std::unexpected(AxError::NoValue);
  if (!stored_alive(it->second)) return std::unexpected(AxError::NoValue);
  return hand_out(it->second, inherit);
}

void run_all(std::vector<std::function<void()>>& fns) {
  for (auto& f : fns) f();
}

// The frontmost element at the point: children before their parent, the last child on top.
// Every walk of a tree here uses an explicit stack: trees may be arbitrarily deep.
NodePtr hit_test(const NodePtr& root, Point p) {
  // The walk is post-order with children taken from the last one down, so a later sibling is
  // tested before an earlier one and a child before its parent. If children A and B both cover the
  // point, B is returned. Dead nodes hide their whole subtree.
  struct Frame {
    NodePtr node;
    std::size_t unvisited;  // children still to try, from the last one down
  };
  if (!root->alive) return nullptr;
  std::vector<Frame> stack{{root, root->children.size()}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.unvisited > 0) {
      NodePtr child = top.node->children[--top.unvisited];
      if (child->alive) stack.push_back({child, child->children.size()});
      continue;
    }
    // The node is moved out before the pop, because `top` refers into the stack and dangles after
    // it.
    NodePtr e = std::move(top.node);
    stack.pop_back();
    auto pos = e->attrs.find("AXPosition");
    auto size = e->attrs.find("AXSize");
    // Only nodes with a stored Point position and a stored Size take part. Rect::contains is
    // half-open: a point on the right or bottom edge misses.
    if (pos == e->attrs.end() || size == e->attrs.end()) continue;
    auto pp = std::get_if<Point>(&pos->second);
    auto ss = std::get_if<Size>(&size->second);
    if (pp && ss && Rect{pp->x, pp->y, ss->width, ss->height}.contains(p)) return e;
  }
  return nullptr;
}

}  // namespace

// The first running application with the pid; an application that has stopped is not found.
std::shared_ptr<AppState> running_app(std::int32_t pid) {
  Desktop& d = desktop();
  for (auto& a : d.apps)
    if (a->running && a->pid == pid) return a;
  return nullptr;
}

// Marks every node of the subtree dead without detaching any of them.
void kill_tree(const NodePtr& root) {
  if (!root) return;
  std::vector<NodePtr> pending{root};
  while (!pending.empty()) {
    NodePtr e = std::move(pending.back());
    pending.pop_back();
    e->alive = false;
    pending.insert(pending.end(), e->children.begin(), e->children.end());
  }
  desktop().cv.notify_all();  // a modal wait on an element of the subtree is over
}

// The node is detached from its parent before the subtree dies. Removing a pop-up ends its
// application's modal sessions, which lets a waiting perform_action return Success.
void remove_node(const NodePtr& node) {
  if (!node) return;
  if (auto p = node->parent.lock()) std::erase(p->children, node);
  node->parent.reset();
  kill_tree(node);
  if (node->popup) end_modal_sessions(node->app.lock());
}

// Matches by application. A null `app` matches sessions whose application has already gone.
void end_modal_sessions(const std::shared_ptr<AppState>& app) {
  Desktop& d = desktop();
  for (auto& s : d.modal_sessions)
    if (s->app.lock() == app) s->ended = true;
  d.cv.notify_all();
}

namespace ax {

Node::~Node() {
  // Children whose last reference this is are emptied before they go, so no destructor
  // runs another one's.
  std::vector<NodePtr> pending = std::move(children);
  while (!pending.empty()) {
    NodePtr e = std::move(pending.back());
    pending.pop_back();
    // A child still referenced elsewhere keeps its children, because those outlive this node
    // together with it.
    if (e.use_count() == 1) {
      for (auto& c : e->children) pending.push_back(std::move(c));
      e->children.clear();
    }
  }
}

Element make_ref(const NodePtr& node, float timeout) {
  // A null node gives a null Element. A time-out of 0 means the reference has none of its own and
  // falls back in timeout_of.
  if (!node) return nullptr;
  return Element(std::make_shared<Element::Reference>(Element::Reference{node, timeout}));
}

NodePtr node_of(const Element& element) { return element ? element.reference()->node : nullptr; }

// References are equal when they point at the same node, whatever their time-outs.
bool operator==(const Element& a, const Element& b) noexcept {
  if (!a || !b) return !a && !b;
  return a.reference()->node == b.reference()->node;
}

// Null when no application with the pid is running or when it has no element tree.
Element application_element(std::int32_t pid) {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  auto app = running_app(pid);
  if (!app || !app->root) return nullptr;
  return make_ref(app->root);
}

Element system_wide_element() {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  // Made once on first use and shared by every later reference.
  if (!d.system_wide) {
    d.system_wide = std::make_shared<Node>();
    d.system_wide->system_wide = true;
    d.system_wide->attrs["AXRole"] = std::string("AXSystemWide");
  }
  return make_ref(d.system_wide);
}

std::int32_t pid_of(const Element& element) {
  if (!element) return -1;
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  const NodePtr& n = element.reference()->node;
  return n->system_wide ? -1 : n->pid;
}

AxResult<Value> copy_attribute(const Element& element, std::string_view name) {
  // A failure of the whole request becomes the result; otherwise the single entry, value or error,
  // is returned.
  auto one = copy_attributes(element, std::span(&name, 1));
  if (!one) return std::unexpected(one.error());
  return std::move(one->front());
}

AxResult<std::vector<AxResult<Value>>> copy_attributes(const Element& element,
                                                       std::span<const std::string_view> names) {
  Desktop& d = desktop();
  std::unique_lock lock(d.mu);
  // One admission covers the whole request, and every name is then read under a single hold of the
  // lock.
  if (auto err = admit(lock, element); err != AxError::Success) return std::unexpected(err);
  std::vector<std::function<void()>> fired;
  std::vector<AxResult<Value>> out;
  out.reserve(names.size());
  for (auto n : names) out.push_back(read_attr(element, n, fired));
  lock.unlock();
  // Watch callbacks run only after the lock is released, once all names have been read.
  run_all(fired);
  return out;
}

AxResult<std::vector<std::string>> copy_action_names(const Element& element) {
  Desktop& d = desktop();
  std::unique_lock lock(d.mu);
  if (auto err = admit(lock, element); err != AxError::Success) return std::unexpected(err);
  const Node& n = *element.reference()->node;
  // A failure entry under "actions" makes the list itself fail.
  if (auto f = n.failures.find("actions"); f != n.failures.end()) return std::unexpected(f->second);
  return n.actions;
}

AxError perform_action(const Element& element, std::string_view action) {
  Desktop& d = desktop();
  std::unique_lock lock(d.mu);
  if (auto err = admit(lock, element); err != AxError::Success) return err;
  const NodePtr node = element.reference()->node;
  Node& n = *node;
  // An unsupported action is neither recorded nor traced, and it triggers no reactions.
  if (std::find(n.actions.begin(), n.actions.end(), action) == n.actions.end()) return AxError::ActionUnsupported;
  d.performed.push_back(
      {n.pid, std::string(action), text_attr(n, "AXRole"), text_attr(n, "AXTitle"), text_attr(n, "AXIdentifier")});
  std::string line;
  if (tracing()) {
    const sim::ActionRecord& r = d.performed.back();
    line = "ax perform pid=" + std::to_string(r.pid) + " " + r.action + " role=" + r.role + " title=" + quoted(r.title);
    if (!r.identifier.empty()) line += " id=" + quoted(r.identifier);
  }
  // A modal action answers only when its modal state ends (its pop-up closes) or when the
  // reference's time-out has passed.
  std::shared_ptr<Desktop::ModalSession> session;
  std::int64_t deadline = 0;
  // The session is registered before any reaction runs, so a reaction that closes the pop-up at
  // once ends the session before the wait begins.
  if (n.modal_actions.contains(action)) {
    session = std::make_shared<Desktop::ModalSession>(Desktop::ModalSession{node, n.app, false});
    d.modal_sessions.push_back(session);
    deadline = clock::now_ms() + static_cast<std::int64_t>(timeout_of(element) * 1000.0f + 0.5f);
  }
  std::vector<std::function<void()>> now;
  // Reactions without a delay run after the lock is released, on this thread and in order; delayed
  // ones are scheduled instead.
  for (auto it = n.reactions.lower_bound(action); it != n.reactions.end() && it->first == action; ++it) {
    if (it->second.delay_ms <= 0)
      now.push_back(it->second.fn);
    else
      schedule(it->second.delay_ms, it->second.fn);
  }
  lock.unlock();
  trace(line);
  run_all(now);
  if (!session) return AxError::Success;
  auto gone = [&] {
    auto app = node->app.lock();
    return !node->alive || !app || !app->running;
  };
  const bool over = block_until(deadline, [&] { return session->ended || gone(); });
  lock.lock();
  // The session is removed so that later end_modal_sessions calls no longer see it.
  std::erase(d.modal_sessions, session);
  if (session->ended) return AxError::Success;
  // The wait stopped without the session ending: a true result means the element or its
  // application went, a false one means the time-out passed.
  if (over) return AxError::InvalidUIElement;
  return AxError::CannotComplete;
}

AxError set_attribute(const Element& element, std::string_view name, const Value& value) {
  Desktop& d = desktop();
  std::unique_lock lock(d.mu);
  if (auto err = admit(lock, element); err != AxError::Success) return err;
  Node& n = *element.reference()->node;
  if (auto f = n.failures.find(name); f != n.failures.end()) return f->second;
  // The write is recorded and then replaces any stored value, so a later AXFocusedWindow or
  // AXMainWindow read hands this value out.
  d.attributes_set.push_back({n.pid, std::string(name), text_attr(n, "AXTitle")});
  n.attrs[std::string(name)] = value;
  std::string line;
  if (tracing()) {
    line = "ax set pid=" + std::to_string(n.pid) + " " + std::string(name) + "=" + value_text(value) +
           " on title=" + quoted(text_attr(n, "AXTitle"));
  }
  lock.unlock();
  trace(line);
  return AxError::Success;
}

AxError set_messaging_timeout(const Element& element, float seconds) {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  // Admission is not used here: the time-out can be set while untrusted or while the application
  // hangs, and only a live node is required.
  if (!element || seconds < 0) return AxError::IllegalArgument;
  Node& n = *element.reference()->node;
  if (!n.alive) return AxError::InvalidUIElement;
  // On the system-wide node, the value becomes the global fallback used by references whose own
  // time-out is 0. The node also remembers the last value set in either case.
  if (n.system_wide)
    d.global_timeout = seconds;
  else
    element.reference()->timeout = seconds;
  n.last_timeout_set = seconds;
  return AxError::Success;
}

AxResult<Element> copy_element_at_position(const Element& system_wide, Point where) {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  if (!d.trusted) return std::unexpected(AxError::ApiDisabled);
  if (!system_wide || !system_wide.reference()->node->system_wide) return std::unexpected(AxError::IllegalArgument);
  // The frontmost application's windows lie on top of the others.
  std::vector<std::shared_ptr<AppState>> order;
  // The frontmost application is searched first, then the other running ones in desktop order. The
  // hit inherits the system-wide reference's own time-out.
  if (auto front = running_app(d.frontmost)) order.push_back(front);
  for (auto& a : d.apps)
    if (a->running && a->pid != d.frontmost) order.push_back(a);
  for (auto& a : order)
    if (a->root)
      if (auto hit = hit_test(a->root, where)) return make_ref(hit, system_wide.reference()->timeout);
  return std::unexpected(AxError::NoValue);
}

// An error and a value of another type both give nothing; reading a number through copy_string,
// for example, yields no value.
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
// An error or a non-element value gives a null Element.
Element copy_element(const Element& e, std::string_view n) { return copy_as<Element>(e, n).value_or(nullptr); }
std::optional<std::vector<Element>> copy_elements(const Element& e, std::string_view n) {
  return copy_as<std::vector<Element>>(e, n);
}

}  // namespace ax
}  // namespace keywren::platform
