// Synthetic events, the keyboard event tap, Carbon hotkeys and MIDI on the simulated desktop.
#include <algorithm>

#include "base/thread.hpp"
#include "platform/carbon_hotkeys.hpp"
#include "platform/event_tap.hpp"
#include "platform/events.hpp"
#include "platform/midi.hpp"
#include "platform/sim/desktop.hpp"
#include "platform/sim/trace.hpp"

namespace keywren::platform {
namespace {

// Only these five types move the recorded cursor when posted; key and other events leave it where
// it was.
bool is_mouse(events::EventType t) {
  using T = events::EventType;
  return t == T::LeftMouseDown || t == T::LeftMouseUp || t == T::RightMouseDown || t == T::RightMouseUp ||
         t == T::MouseMoved;
}

// A mouse-up into a stream clicks whatever click target lies under it.
void deliver_click(Point where) {
  Desktop& d = desktop();
  std::vector<std::function<void()>> hits;
  {
    std::lock_guard lock(d.mu);
    for (auto& t : d.click_targets) {
      auto e = t.element.lock();
      // Targets whose element is gone or stale are skipped rather than removed, so they stay in
      // the list.
      if (!e || !e->alive) continue;
      auto pos = e->attrs.find("AXPosition");
      auto size = e->attrs.find("AXSize");
      if (pos == e->attrs.end() || size == e->attrs.end()) continue;
      auto p = std::get_if<Point>(&pos->second);
      auto s = std::get_if<Size>(&size->second);
      // Every target containing the point is taken, not just the first, so overlapping targets all
      // fire in the order they were registered; an element lacking a Point position or a Size size
      // never matches.
      if (p && s && Rect{p->x, p->y, s->width, s->height}.contains(where)) hits.push_back(t.fn);
    }
  }
  for (auto& h : hits) h();
}

// MIDI receive thread.
struct MidiDelivery {
  // The sequence number lets send_midi wait for its own delivery and not just any delivery.
  midi::SourceId source;
  midi::EventList list;
  std::uint64_t seq;
};
// These globals are read and written only with the desktop's lock held, and the receive thread
// waits on the desktop's condition variable.
std::deque<MidiDelivery> g_midi_queue;
std::uint64_t g_midi_sent = 0, g_midi_done = 0;
bool g_midi_thread = false;

// One thread serves every delivery in queue order, so once g_midi_done reaches a sequence number,
// every earlier delivery has also finished.
void midi_thread() {
  Desktop& d = desktop();
  std::unique_lock lock(d.mu);
  for (;;) {
    d.cv.wait(lock, [] { return !g_midi_queue.empty(); });
    auto job = std::move(g_midi_queue.front());
    g_midi_queue.pop_front();
    // The blocks are copied with each connection's ref so they can run unlocked; a source with no
    // connection still completes its delivery.
    std::vector<std::pair<midi::ReceiveBlock, std::uintptr_t>> targets;
    for (auto& c : d.midi_connections)
      if (c.source == job.source)
        if (auto p = d.midi_ports.find(c.port); p != d.midi_ports.end()) targets.emplace_back(p->second.block, c.ref);
    lock.unlock();
    for (auto& [block, ref] : targets)
      if (block) block(job.list, ref);
    lock.lock();
    // Set even when no block was called, so a send to an unconnected source does not leave its
    // sender waiting.
    g_midi_done = job.seq;
    d.cv.notify_all();
  }
}

}  // namespace

namespace events {

std::optional<Event> create_keyboard_event(std::uint16_t keycode, bool key_down) {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  // A simulated failure makes every creation function return nothing before any field is filled.
  if (d.fail_events) return std::nullopt;
  Event e;
  e.type = key_down ? EventType::KeyDown : EventType::KeyUp;
  e.keycode = keycode;
  // Held modifiers start every new event, and a keyboard event sits at the current cursor.
  e.flags = d.held_flags;
  e.location = d.cursor;
  return e;
}

std::optional<Event> create_mouse_event(EventType type, Point where, MouseButton button) {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  if (d.fail_events) return std::nullopt;
  Event e;
  e.type = type;
  e.flags = d.held_flags;
  // A mouse event takes the given point, not the cursor; the cursor follows only when the event is
  // posted.
  e.location = where;
  e.button = button;
  return e;
}

std::optional<Event> create_event() {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  if (d.fail_events) return std::nullopt;
  Event e;
  e.flags = d.held_flags;
  e.location = d.cursor;
  return e;
}

void post(Stream stream, const Event& event) {
  Desktop& d = desktop();
  {
    std::lock_guard lock(d.mu);
    // A stream post is recorded with pid -1 and post_to_pid records no stream, which is how the
    // two kinds are told apart in posted().
    d.posted.push_back({event, stream, -1});
    if (is_mouse(event.type)) d.cursor = event.location;
  }
  if (tracing()) trace(std::string("post ") + (stream == Stream::Hid ? "hid " : "session ") + event_text(event));
  // Only a left mouse-up clicks, and only after the lock is released, because click targets call
  // back into the program.
  if (event.type == EventType::LeftMouseUp) deliver_click(event.location);
}

void post_to_pid(std::int32_t pid, const Event& event) {
  Desktop& d = desktop();
  {
    std::lock_guard lock(d.mu);
    d.posted.push_back({event, std::nullopt, pid});
    // Escape closes the process's open pop-up menus.
    if (event.type == EventType::KeyDown && event.keycode == 53)
      if (auto app = running_app(pid)) close_popups(app->root);
  }
  if (tracing()) trace("post pid=" + std::to_string(pid) + " " + event_text(event));
}

Point cursor_location() {
  std::lock_guard lock(desktop().mu);
  return desktop().cursor;
}

void warp_cursor(Point where) {
  std::lock_guard lock(desktop().mu);
  desktop().cursor = where;
}

}  // namespace events

namespace tap {

Tap create(Location, Placement placement, Options, std::uint64_t event_mask, Callback callback) {
  Desktop& d = desktop();
  Tap t;
  bool trusted;
  {
    std::lock_guard lock(d.mu);
    trusted = d.trusted;
    // A tap exists only when creation is not failed, the process is trusted and a callback is
    // given; otherwise a null tap is returned and never listed.
    if (!d.fail_tap && d.trusted && callback) {
      t = std::make_shared<TapObject>();
      t->mask = event_mask;
      t->callback = std::move(callback);
      // A head-inserted tap goes first, so inject offers events to it before taps added earlier.
      if (placement == Placement::HeadInsert)
        d.taps.insert(d.taps.begin(), t);
      else
        d.taps.push_back(t);
    }
  }
  if (tracing()) {
    trace(t ? "tap created mask=" + hex(event_mask)
            : std::string(trusted ? "tap creation failed" : "tap creation failed: no Accessibility permission"));
  }
  return t;
}

void enable(const Tap& t, bool on) {
  // A null tap is ignored here and reads as disabled in is_enabled.
  if (!t) return;
  {
    std::lock_guard lock(desktop().mu);
    t->enabled = on;
  }
  if (tracing()) trace(on ? "tap enabled" : "tap disabled");
}

bool is_enabled(const Tap& t) {
  if (!t) return false;
  std::lock_guard lock(desktop().mu);
  return t->enabled;
}

RunLoopSource create_run_loop_source(const Tap& t) {
  Desktop& d = desktop();
  RunLoopSource s;
  {
    std::lock_guard lock(d.mu);
    // A source needs a tap and no simulated failure; otherwise it is null and add_to_main_run_loop
    // ignores it.
    if (t && !d.fail_source) {
      s = std::make_shared<SourceObject>();
      s->tap = t;
    }
  }
  if (!s && tracing()) trace("tap run-loop source failed");
  return s;
}

void add_to_main_run_loop(const RunLoopSource& source) {
  if (!source) return;
  {
    std::lock_guard lock(desktop().mu);
    // Only taps marked here receive injected events or are disabled by a time-out.
    source->tap->in_run_loop = true;
  }
  if (tracing()) trace("tap added to the main run loop");
}

}  // namespace tap

namespace carbon {

// Handlers accumulate without deduplication, and installation always reports success.
std::int32_t install_handler(Handler handler) {
  {
    std::lock_guard lock(desktop().mu);
    desktop().hotkey_handlers.push_back(std::move(handler));
  }
  if (tracing()) trace("hotkey handler installed");
  return 0;
}

std::int32_t register_hotkey(std::uint32_t keycode, std::uint32_t modifiers, HotKeyId id) {
  Desktop& d = desktop();
  std::int32_t status = 0;
  {
    std::lock_guard lock(d.mu);
    auto same = [&](std::uint32_t k, std::uint32_t m) { return k == keycode && m == modifiers; };
    // A combination held by another application or already registered here is refused, and a
    // refused call records nothing; the id itself is never checked for reuse.
    for (auto& [k, m] : d.held_hotkeys)
      if (same(k, m)) status = kHotKeyExistsErr;
    for (auto& r : d.registrations)
      if (same(r.keycode, r.modifiers)) status = kHotKeyExistsErr;
    if (status == 0) d.registrations.push_back({keycode, modifiers, id});
  }
  if (tracing()) {
    trace("hotkey register id=" + std::to_string(id.id) + " keycode=" + std::to_string(keycode) +
          " modifiers=" + hex(modifiers) + (status == 0 ? "" : " refused: already taken"));
  }
  return status;
}

}  // namespace carbon

namespace midi {

std::optional<ClientId> create_client(std::string_view) {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  // Clients, ports and sources share this one counter, so their ids never coincide.
  ClientId id = d.next_midi_id++;
  d.midi_clients.push_back(id);
  return id;
}

std::optional<PortId> create_input_port(ClientId client, std::string_view, ReceiveBlock block) {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  if (std::find(d.midi_clients.begin(), d.midi_clients.end(), client) == d.midi_clients.end()) return std::nullopt;
  PortId id = d.next_midi_id++;
  d.midi_ports[id] = {client, std::move(block)};
  // The first port starts the receive thread; until then send_midi returns without queuing
  // anything.
  if (!g_midi_thread) {
    g_midi_thread = true;
    (void)base::start_thread([] { midi_thread(); });
  }
  return id;
}

std::size_t source_count() {
  std::lock_guard lock(desktop().mu);
  return desktop().midi_sources.size();
}

SourceId source_at(std::size_t index) {
  std::lock_guard lock(desktop().mu);
  auto& s = desktop().midi_sources;
  // An index past the end yields 0 rather than failing.
  return index < s.size() ? s[index].first : 0;
}

std::optional<std::string> source_name(SourceId source) {
  std::lock_guard lock(desktop().mu);
  for (auto& [id, name] : desktop().midi_sources)
    if (id == source) return name;
  return std::nullopt;
}

bool connect_source(PortId port, SourceId source, std::uintptr_t ref) {
  Desktop& d = desktop();
  std::string name;
  {
    std::lock_guard lock(d.mu);
    // Both the port and the source must exist; a repeated connection is added again and then
    // receives every delivery twice.
    if (!d.midi_ports.contains(port)) return false;
    auto s = std::find_if(d.midi_sources.begin(), d.midi_sources.end(), [&](auto& s) { return s.first == source; });
    if (s == d.midi_sources.end()) return false;
    // An unnamed source traces as an empty quoted name.
    if (s->second) name = *s->second;
    d.midi_connections.push_back({port, source, ref});
  }
  if (tracing()) trace("midi source connected " + quoted(name));
  return true;
}

}  // namespace midi

// Reached from run_main_block when a main block overran kTapTimeoutMs, and from the sim time-out
// helpers; only taps that are enabled and in the run loop are hit.
void disable_taps(events::EventType notice) {
  std::vector<tap::Tap> hit;
  {
    std::lock_guard lock(desktop().mu);
    for (auto& t : desktop().taps)
      if (t->enabled && t->in_run_loop) {
        t->enabled = false;
        hit.push_back(t);
      }
  }
  if (!hit.empty() && tracing()) {
    trace(notice == events::EventType::TapDisabledByTimeout ? "tap disabled by the system: time-out"
                                                            : "tap disabled by the system: user input");
  }
  for (auto& t : hit) {
    events::Event e;
    e.type = notice;
    // The callback runs unlocked and its returned event is ignored: the notice only informs the
    // tap.
    t->callback(e.type, e);
  }
}

namespace sim {

std::vector<Posted> posted() {
  std::lock_guard lock(desktop().mu);
  return desktop().posted;
}

void set_cursor(Point where) { events::warp_cursor(where); }

void hold_modifiers(std::uint64_t flags) {
  std::lock_guard lock(desktop().mu);
  desktop().held_flags = flags;
}

void fail_event_creation(bool fail) {
  std::lock_guard lock(desktop().mu);
  desktop().fail_events = fail;
}

void fail_tap_creation(bool fail) {
  std::lock_guard lock(desktop().mu);
  desktop().fail_tap = fail;
}

void fail_run_loop_source(bool fail) {
  std::lock_guard lock(desktop().mu);
  desktop().fail_source = fail;
}

std::optional<events::Event> inject(const events::Event& event) {
  std::optional<events::Event> out = event;
  // Runs on the main thread, inline or through the main queue, so tap callbacks see
  // is_main_thread() as true.
  run_on_main([&] {
    std::vector<tap::Tap> taps;
    {
      std::lock_guard lock(desktop().mu);
      // The list is copied so callbacks may create or reorder taps without disturbing this pass.
      taps = desktop().taps;
    }
    for (auto& t : taps) {
      bool live;
      {
        std::lock_guard lock(desktop().mu);
        // Checked just before each call against the event's current type, so a callback that
        // changes the type or disables a later tap changes what follows.
        live = t->enabled && t->in_run_loop && (t->mask & events::event_mask_bit(out->type));
      }
      if (!live) continue;
      out = t->callback(out->type, *out);
      // A tap that drops the event ends the chain, and the caller gets nothing back.
      if (!out) return;
    }
  });
  return out;
}

std::optional<events::Event> inject_key(std::uint16_t keycode, bool down, std::uint64_t flags) {
  events::Event e;
  e.type = down ? events::EventType::KeyDown : events::EventType::KeyUp;
  e.keycode = keycode;
  // The given flags replace the held modifiers, unlike the creation functions.
  e.flags = flags;
  return inject(e);
}

void tap_timeout() {
  run_on_main([] { disable_taps(events::EventType::TapDisabledByTimeout); });
}

void tap_disabled_by_user_input() {
  run_on_main([] { disable_taps(events::EventType::TapDisabledByUserInput); });
}

bool tap_enabled() {
  std::lock_guard lock(desktop().mu);
  auto& taps = desktop().taps;
  // Only the first tap in the list, the most recent head-inserted one if any, is consulted.
  return !taps.empty() && taps.front()->enabled;
}

void hold_hotkey(std::uint32_t keycode, std::uint32_t modifiers) {
  std::lock_guard lock(desktop().mu);
  // Makes later register_hotkey calls for the combination fail as taken by another application.
  desktop().held_hotkeys.emplace_back(keycode, modifiers);
}

bool press_hotkey(std::uint32_t keycode, std::uint32_t modifiers) {
  std::optional<carbon::HotKeyId> id;
  std::vector<carbon::Handler> handlers;
  {
    std::lock_guard lock(desktop().mu);
    for (auto& r : desktop().registrations)
      if (r.keycode == keycode && r.modifiers == modifiers) id = r.id;
    handlers = desktop().hotkey_handlers;
  }
  if (!id) return false;
  run_on_main([&] {
    for (auto& h : handlers)
      if (h) h(id);
  });
  // False when the combination is unregistered or no handler is installed; handler results are not
  // looked at.
  return !handlers.empty();
}

std::vector<std::int32_t> deliver_hotkey_event(std::optional<carbon::HotKeyId> id) {
  std::vector<carbon::Handler> handlers;
  {
    std::lock_guard lock(desktop().mu);
    handlers = desktop().hotkey_handlers;
  }
  std::vector<std::int32_t> statuses;
  // Delivered even with no registration, and the statuses keep the handlers' order with empty
  // handlers left out.
  run_on_main([&] {
    for (auto& h : handlers)
      if (h) statuses.push_back(h(id));
  });
  return statuses;
}

std::vector<carbon::HotKeyId> registered_hotkeys() {
  std::lock_guard lock(desktop().mu);
  std::vector<carbon::HotKeyId> out;
  for (auto& r : desktop().registrations) out.push_back(r.id);
  return out;
}

midi::SourceId add_midi_source(std::optional<std::string> name) {
  Desktop& d = desktop();
  std::lock_guard lock(d.mu);
  midi::SourceId id = d.next_midi_id++;
  d.midi_sources.emplace_back(id, std::move(name));
  return id;
}

void send_midi(midi::SourceId source, const midi::EventList& list) {
  Desktop& d = desktop();
  std::unique_lock lock(d.mu);
  if (!g_midi_thread) return;  // no port: nobody listens
  std::uint64_t seq = ++g_midi_sent;
  g_midi_queue.push_back({source, list, seq});
  d.cv.notify_all();
  // Waits until the receive thread has run every connected block for this list; the wait releases
  // the lock so that thread can take it. For example the third send gets seq 3 and returns once
  // g_midi_done is 3.
  d.cv.wait(lock, [&] { return g_midi_done >= seq; });
}

}  // namespace sim
}  // namespace keywren::platform
