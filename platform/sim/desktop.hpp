#pragma once
// The simulated desktop's state, shared by the files that implement the platform interfaces.
// One recursive lock guards everything; callbacks into the program and reactions run without it.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/accessibility.hpp"
#include "platform/app.hpp"
#include "platform/carbon_hotkeys.hpp"
#include "platform/event_tap.hpp"
#include "platform/events.hpp"
#include "platform/menu.hpp"
#include "platform/midi.hpp"
#include "platform/sim/sim.hpp"
#include "platform/status_item.hpp"
#include "platform/ui.hpp"
#include "platform/workspace.hpp"

namespace keywren::platform {

struct AppState;

}  // namespace keywren::platform

namespace keywren::platform::ax {

using NodePtr = std::shared_ptr<Node>;

// One element. Every reference to it (Element) shares this state; only the messaging
// time-out belongs to the reference.
struct Node {
  Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  // Releases the subtree without recursing: another application's tree may be arbitrarily deep.
  ~Node();

  std::weak_ptr<AppState> app;
  std::int32_t pid = -1;
  bool alive = true;
  bool system_wide = false;
  bool popup = false;  // a pop-up window made by attach_popup
  // Attribute values; an element stored here is handed out as a new reference at each read.
  std::map<std::string, Value, std::less<>> attrs;
  std::vector<NodePtr> children;
  std::weak_ptr<Node> parent;
  std::vector<std::string> actions;
  std::set<std::string, std::less<>> modal_actions;  // return only when the modal state ends
  std::map<std::string, AxError, std::less<>> failures;
  float last_timeout_set = 0;  // through any reference, for sim::messaging_timeout
  struct Reaction {
    std::int64_t delay_ms;
    std::function<void()> fn;
  };
  std::multimap<std::string, Reaction, std::less<>> reactions;
  struct ReadWatch {
    int remaining;
    std::function<void()> fn;
  };
  std::multimap<std::string, ReadWatch, std::less<>> read_watches;
};

// What an Element holds: the element and this reference's own time-out (guarded by the
// desktop's lock).
struct Element::Reference {
  NodePtr node;
  float timeout = 0;
};

// A new reference to the node (null for a null node).
Element make_ref(const NodePtr& node, float timeout = 0);
// The node a reference stands for (null for a null element).
NodePtr node_of(const Element& element);

}  // namespace keywren::platform::ax

namespace keywren::platform {

using ax::NodePtr;

struct AppState {
  sim::AppSpec def;
  std::int32_t pid = 0;
  bool running = false;
  bool hung = false;
  bool started_before = false;  // a relaunch gets a new process id
  NodePtr root;
};

struct tap::TapObject {
  std::uint64_t mask = 0;
  Callback callback;
  bool enabled = true;
  bool in_run_loop = false;
};
struct tap::SourceObject {
  Tap tap;
};

struct status_item::StatusItemObject {
  std::string title;
  std::string symbol;
  menu::MenuRef menu;
};

struct ui::WindowObject {
  Rect frame{};
  std::uint32_t style = 0;
  std::string title;
  View content;
  WindowDelegate delegate;
  std::weak_ptr<ViewObject> first_responder;
  bool visible = false;
};

struct ui::ViewObject {
  ViewKind kind = ViewKind::Plain;
  Rect frame{};
  bool hidden = false;
  std::uint32_t autoresizing = 0;
  std::vector<View> subviews;
  std::weak_ptr<ViewObject> parent;
  std::string tooltip;
  // button
  std::string title;
  Font font{};
  std::function<void()> action;
  // label
  LabelStyle label_style{};
  std::vector<TextRun> runs;
  // search field
  std::string placeholder;
  std::string text;
  bool sends_immediately = false;
  SearchFieldDelegate search_delegate;
  // scroll view
  View document;
  bool vertical_scroller = false;
  bool autohides = false;
  // table view
  TableStyle table_style{};
  std::vector<Column> columns;
  TableDelegate table_delegate;
  std::int64_t row_count = 0;
  std::vector<SortDescriptor> sort;
  std::int64_t selected = -1;
  std::int64_t scrolled_to = -1;
};

struct Desktop {
  std::recursive_mutex mu;
  std::condition_variable_any cv;

  // clock
  bool virtual_clock = false;
  std::int64_t virtual_now = 0;
  std::uint64_t timer_seq = 0;
  std::multimap<std::pair<std::int64_t, std::uint64_t>, std::function<void()>> timers;
  bool timer_thread_started = false;
  int busy_global = 0;           // global-queue blocks queued or running and not asleep
  // A global-queue block asleep under the virtual clock: it wakes when the clock reaches `wake`,
  // when `event` (checked with the lock held) holds, or at reset(). Whoever sees that first marks
  // it running again, in the same locked step, so nobody moves time past a block yet to run on.
  struct Asleep {
    std::int64_t wake;
    const std::function<bool()>* event;  // null: a plain sleep
    std::uint64_t generation;
    bool woken = false;
  };
  std::vector<Asleep*> asleep;
  std::uint64_t generation = 0;  // moved on by reset(): waits in progress give up
  std::function<void()> hold_asleep;  // sim::hold_global_blocks_asleep

  // dispatch
  std::deque<std::function<void()>> main_queue;
  bool loop_running = false;
  bool terminate_requested = false;
  std::thread::id main_thread;
  std::deque<std::function<void()>> global_queue;
  int global_workers = 0;
  int global_idle = 0;

  // applications and accessibility
  std::vector<std::shared_ptr<AppState>> apps;
  std::int32_t next_pid = 1000;
  std::int32_t frontmost = -1;
  NodePtr system_wide;
  float global_timeout = 0;  // set through the system-wide element
  bool trusted = true;
  std::vector<std::string> launched;
  std::vector<std::int32_t> terminate_requests;
  std::vector<std::int32_t> activations;
  std::vector<std::uint32_t> activation_options;
  std::vector<sim::ActionRecord> performed;
  // A modal action in progress: it ends when a pop-up window of its application closes, when
  // the driver ends it, or when its element or application goes away.
  struct ModalSession {
    std::weak_ptr<ax::Node> element;
    std::weak_ptr<AppState> app;
    bool ended = false;
  };
  std::vector<std::shared_ptr<ModalSession>> modal_sessions;
  std::vector<sim::SetRecord> attributes_set;
  struct ClickTarget {
    std::weak_ptr<ax::Node> element;
    std::function<void()> fn;
  };
  std::vector<ClickTarget> click_targets;
  std::vector<std::pair<workspace::Volume, bool>> volumes;

  // events and tap
  std::vector<sim::Posted> posted;
  Point cursor{};
  std::uint64_t held_flags = 0;  // modifier keys the user holds: every new event starts with them
  bool fail_events = false;
  bool fail_tap = false;
  bool fail_source = false;
  std::vector<tap::Tap> taps;

  // carbon
  std::vector<carbon::Handler> hotkey_handlers;
  struct Registration {
    std::uint32_t keycode, modifiers;
    carbon::HotKeyId id;
  };
  std::vector<Registration> registrations;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> held_hotkeys;

  // midi
  struct Port {
    midi::ClientId client;
    midi::ReceiveBlock block;
  };
  std::uint32_t next_midi_id = 1;
  std::vector<midi::ClientId> midi_clients;
  std::map<midi::PortId, Port> midi_ports;
  std::vector<std::pair<midi::SourceId, std::optional<std::string>>> midi_sources;
  struct Connection {
    midi::PortId port;
    midi::SourceId source;
    std::uintptr_t ref;
  };
  std::vector<Connection> midi_connections;

  // app, status item, ui, pasteboard, logs, scripts
  app::ActivationPolicy policy{};
  int self_activations = 0;
  int self_hides = 0;
  std::shared_ptr<status_item::StatusItemObject> status;
  bool missing_symbols = false;
  menu::MenuRef last_popup_menu;
  std::vector<ui::Window> windows;
  std::optional<std::string> pasteboard;
  long pasteboard_changes = 0;
  std::vector<std::string> pasteboard_history;
  std::vector<std::string> system_log;
  std::vector<std::string> scripts;
  std::function<std::optional<std::string>(std::string_view)> script_handler;
  std::string secret_dir;
};

Desktop& desktop();

// Clock internals.
void advance_to(std::int64_t target);
void schedule(std::int64_t delay_ms, std::function<void()> fn);
// Marks the calling thread as running a global-queue block.
void set_in_global_block(bool on);
// Runs a block on the main thread (the caller acts as it) and measures it in virtual time: a
// block longer than kTapTimeoutMs holds up the event taps' run loop, so, as the real system
// does, every enabled tap is disabled and told with the time-out notice.
inline constexpr std::int64_t kTapTimeoutMs = 1000;
void run_main_block(const std::function<void()>& fn);
// Disables every enabled tap in the run loop and delivers `notice` to their callbacks.
void disable_taps(events::EventType notice);
// Blocks until `done()` holds (checked with the lock held) or the clock reaches `deadline`;
// returns done(). Under the virtual clock a global-queue block waits without moving time (the
// threads that sleep move it); any other thread moves time itself, timer by timer, like a
// sleep that ends as soon as `done()` holds. reset() ends every such wait.
bool block_until(std::int64_t deadline, const std::function<bool()>& done);
// Ends the modal sessions of an application (a pop-up window of it closed) (lock held).
void end_modal_sessions(const std::shared_ptr<AppState>& app);

// The running application with that pid, or null.
std::shared_ptr<AppState> running_app(std::int32_t pid);
// Builds a subtree under a parent (lock held).
NodePtr build_element(const std::shared_ptr<AppState>& app, const NodePtr& parent, const sim::ElementSpec& def);
// Marks a subtree stale.
void kill_tree(const NodePtr& root);
// Takes a node out of its tree and marks it stale (lock held).
void remove_node(const NodePtr& node);
// Closes every pop-up window of an application (lock held).
void close_popups(const NodePtr& app_root);

}  // namespace keywren::platform
